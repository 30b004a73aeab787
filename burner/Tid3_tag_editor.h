#pragma once
// The burner's ID3 tag editor: shows the ID3v1 tag of the file of the row selected in the main
// window's compilation list (or its ID3v2 tag when it has no v1 tag), saves the edited fields
// as a v1 or a v2 tag, removes a tag, and steps through the compilation by moving the main
// list's selection. After a save or a removal the main list is rebuilt so the row's title
// follows the tag. Failed saves and removals are reported; the file is then unchanged (the tag
// library's guarantee). The tag's fields are the shared tags::Id3TagForm.
//
//   burner::Tid3_tag_editor editor(mainWindow, &mainWindow);
//   editor.exec();   // shows the selected row's tag
//
// User-interface thread only.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Tmain;
namespace tags {
class Id3TagForm;
}

namespace burner {

class THelpWindow;

class Tid3_tag_editor : public QDialog {
    Q_OBJECT
public:
    explicit Tid3_tag_editor(Tmain& mainWindow, QWidget* parent = nullptr);

    void FormShow();
    void show_id3tag();  // the tag of the main list's selected row
    void clear_fields();
    void Radio_v1Click();
    void Radio_v2Click();
    void cmd_saveClick();
    void cmd_removeClick();
    void cmd_closeClick();
    void cmd_firstClick();
    void cmd_previousClick();
    void cmd_nextClick();
    void cmd_lastClick();
    void label_helpClick();

    THelpWindow* helpWindow = nullptr;  // set by the program's window owner

    // The tag's fields; the pointers below name its controls as this window calls them.
    tags::Id3TagForm* tagForm = nullptr;
    QLabel* label_filename = nullptr;
    QLabel* label_version = nullptr;
    QLineEdit* edit_title = nullptr;
    QLineEdit* edit_artist = nullptr;
    QLineEdit* edit_album = nullptr;
    QLineEdit* edit_year = nullptr;
    QLineEdit* edit_comment = nullptr;
    QLineEdit* edit_track = nullptr;
    QComboBox* genrecombobox = nullptr;  // entry 0 empty, entry i + 1 genre code i
    QLineEdit* genreEdit = nullptr;
    QRadioButton* Radio_v1 = nullptr;
    QRadioButton* Radio_v2 = nullptr;
    QPushButton* cmd_save = nullptr;
    QPushButton* cmd_remove = nullptr;
    QPushButton* cmd_close = nullptr;
    QToolButton* cmd_first = nullptr;
    QToolButton* cmd_previous = nullptr;
    QToolButton* cmd_next = nullptr;
    QToolButton* cmd_last = nullptr;
    QLabel* label_help = nullptr;      // " What is ID3 Tag?"
    QToolButton* cmd_help = nullptr;   // the small help button beside it

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void goToRow(int row);
    // The main list rebuilt (titles follow the tags) with the same row selected again.
    void rebuildMainList();

    Tmain& m_main;
};

} // namespace burner
