#pragma once
// "File Info": the document's tag fields of the control's FileInfo. Load fills the boxes;
// store writes Title, Artist, Album, Genre, Copyright, Comment, Year, Track, URL, Composer,
// EncodedBy in that order and stops at an invalid Year or Track with "Invalid Year Value" /
// "Invalid Track Value" (the fields before it stay stored). OK stores and closes, even after
// such a stop; Apply stores; Reset loads again; Cancel closes without storing.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace editor {

class EditorControl;

class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(EditorControl& control, QWidget* parent = nullptr);
    QLineEdit* edtTitle;
    QLineEdit* edtArtist;
    QLineEdit* edtAlbum;
    QComboBox* cmbGenre;
    QLineEdit* edtCopyright;
    QLineEdit* edtYear;
    QLineEdit* edtTrack;
    QLineEdit* edtURL;
    QLineEdit* edtComposer;
    QLineEdit* edtEncodedBy;
    QLineEdit* edtComment;
    QPushButton* btnReset;
    QPushButton* btnApply;
    QPushButton* Button1; // "OK"
    QPushButton* Button2; // "Cancel"

    void FormCreate();
    void FormShow();
    void btnResetClick();
    void btnApplyClick();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadFields();
    bool storeFields();
    EditorControl& m_control;
};

} // namespace editor
