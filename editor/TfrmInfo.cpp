/*
 * Builds the File Info dialog over the control's FileInfo and moves values between its boxes and
 * that record. The constructor lays out one labelled line edit per text field plus a genre combo,
 * wires the four buttons, and fills the genre list once. Every show reloads the boxes from
 * FileInfo, so edits left unstored when the dialog last closed are dropped. storeFields writes the
 * boxes back one by one and returns whether Year and Track parsed.
 */
#include "editor/TfrmInfo.h"

#include "desktop/DesktopServices.h"
#include "editor/EditorControl.h"

#include <QFormLayout>
#include <QHBoxLayout>

namespace editor {

namespace {
// The genre list gets this many entries from GenreName, indices 0 to 141, so a combo row number is
// the stored Genre number itself.
constexpr int kGenreCount = 142;
}

TfrmInfo::TfrmInfo(EditorControl& control, QWidget* parent)
    : QDialog(parent)
    , m_control(control)
{
    setWindowTitle(QStringLiteral("File Info"));
    auto* form = new QFormLayout;
    auto edit = [&](const char* label) {
        auto* box = new QLineEdit(this);
        form->addRow(QString::fromLatin1(label), box);
        return box;
    };
    edtTitle = edit("Title:");
    edtArtist = edit("Artist:");
    edtAlbum = edit("Album:");
    cmbGenre = new QComboBox(this);
    form->addRow(QStringLiteral("Genre:"), cmbGenre);
    edtCopyright = edit("Copyright:");
    edtYear = edit("Year:");
    edtTrack = edit("Track:");
    edtURL = edit("URL:");
    edtComposer = edit("Composer:");
    edtEncodedBy = edit("EncodedBy:");
    edtComment = edit("Comment:");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnReset = new QPushButton(QStringLiteral("Reset"), this);
    btnApply = new QPushButton(QStringLiteral("Apply"), this);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    for (auto* button : {btnReset, btnApply, Button1, Button2})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(btnReset, &QPushButton::clicked, this, &TfrmInfo::btnResetClick);
    connect(btnApply, &QPushButton::clicked, this, &TfrmInfo::btnApplyClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmInfo::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmInfo::Button2Click);
    // Runs only after cmbGenre exists, since it fills it; it clears first, so a second call would
    // not double the list.
    FormCreate();
}

void TfrmInfo::FormCreate()
{
    cmbGenre->clear();
    for (int i = 0; i < kGenreCount; ++i)
        cmbGenre->addItem(m_control.FileInfo.GenreName(i));
}

void TfrmInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmInfo::FormShow() { loadFields(); }

void TfrmInfo::loadFields()
{
    const auto& info = m_control.FileInfo;
    edtTitle->setText(info.Title);
    edtArtist->setText(info.Artist);
    edtAlbum->setText(info.Album);
    // A stored Genre outside 0..count-1, for example -1 or 200, clears the selection (index -1)
    // rather than showing some other genre's name.
    cmbGenre->setCurrentIndex(info.Genre >= 0 && info.Genre < cmbGenre->count() ? info.Genre : -1);
    edtCopyright->setText(info.Copyright);
    edtComment->setText(info.Comment);
    edtYear->setText(QString::number(info.Year));
    edtTrack->setText(QString::number(info.Track));
    edtComposer->setText(info.Composer);
    edtURL->setText(info.URL);
    edtEncodedBy->setText(info.EncodedBy);
}

bool TfrmInfo::storeFields()
{
    auto& info = m_control.FileInfo;
    info.Title = edtTitle->text();
    info.Artist = edtArtist->text();
    info.Album = edtAlbum->text();
    // With nothing selected, currentIndex is -1 and Genre is stored as -1, which loadFields turns
    // back into an empty selection.
    info.Genre = std::int16_t(cmbGenre->currentIndex());
    info.Copyright = edtCopyright->text();
    info.Comment = edtComment->text();
    bool ok = false;
    // toInt fails on empty or non-numeric text, so a blank Year box stops the store here, after
    // Comment was already written.
    const int year = edtYear->text().toInt(&ok);
    if (!ok) {
        desktop::showMessage(QStringLiteral("Invalid Year Value"));
        edtYear->setFocus();
        return false;
    }
    info.Year = year;
    // toShort also fails above 32767, so "40000" is reported as an invalid track.
    const short track = edtTrack->text().toShort(&ok);
    if (!ok) {
        desktop::showMessage(QStringLiteral("Invalid Track Value"));
        edtTrack->setFocus();
        return false;
    }
    info.Track = track;
    info.URL = edtURL->text();
    info.Composer = edtComposer->text();
    info.EncodedBy = edtEncodedBy->text();
    return true;
}

// Reset only refills the boxes; anything Apply already stored stays in FileInfo.
void TfrmInfo::btnResetClick() { loadFields(); }
void TfrmInfo::btnApplyClick() { storeFields(); }

void TfrmInfo::Button1Click()
{
    storeFields();
    accept();
}

void TfrmInfo::Button2Click() { reject(); }

} // namespace editor
