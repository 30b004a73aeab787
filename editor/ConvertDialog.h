#pragma once
// The common frame of the three Convert Sample Type dialogs: caption, title, the note, "OK"
// and "Cancel". OK runs the re-encode the main window hands in, with this dialog's format step
// first; on success the dialog closes, on any failure it says "Can not convert sample type of
// this file!" and stays open. Cancel closes and changes nothing.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace editor {

class EditorControl;

class ConvertDialog : public QDialog {
    Q_OBJECT
public:
    // Runs the format step, saves over the current file and opens it again; nothing on
    // success, else the message to show.
    using Reencode = std::function<std::optional<QString>(const std::function<bool()>& formatStep)>;
    static constexpr const char* kNote =
        "Converting sample type of big file will make this program no response for a while probably. So please "
        "wait and don't close Brimwell Audio Editor! ";

    ConvertDialog(EditorControl& control, const QString& title, QWidget* parent);
    void setReencode(Reencode reencode) { m_reencode = std::move(reencode); }

    QLabel* lblTitle;
    QLabel* lblNote;
    QPushButton* Button2; // "OK"
    QPushButton* Button3; // "Cancel"

    void Button2Click();
    void Button3Click();

protected:
    // The format call of this dialog's file type; false when it fails.
    virtual bool formatStep() = 0;
    QVBoxLayout* body() { return m_body; }
    EditorControl& m_control;

private:
    QVBoxLayout* m_body;
    Reencode m_reencode;
};

} // namespace editor
