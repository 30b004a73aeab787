#include "ripper/Tid3editor.h"

#include "desktop/DesktopServices.h"
#include "ripper/TId3Help.h"
#include "tags/Genres.h"

#include <QComboBox>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace {

// The lengths a v1 tag can hold. A v2 tag has no such limits, so the text edits take longer
// values while "Save As V2" is checked: a v2 value is then shown and saved back whole.
constexpr int kUnlimited = 32767;
constexpr int kTrackDigits = 2;

// A text that acts like a web link: blue, underlined, a pointing hand, and a click (or Space /
// Enter when it has the focus) runs the action.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, std::function<void()> action, QWidget* parent)
        : QLabel(text, parent)
        , m_action(std::move(action))
    {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
        QLabel::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_action();
        else
            QLabel::keyPressEvent(event);
    }

private:
    std::function<void()> m_action;
};

// An integer as the track edit may hold it: digits with an optional sign.
bool trackNumber(const QString& text, int& number)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return false;
    number = text.toInt();
    return true;
}

} // namespace

Tid3editor::Tid3editor(QWidget* parent)
    : QDialog(parent)
    , m_icons(std::make_unique<QFileIconProvider>())
{
    setWindowTitle(QStringLiteral("ID3 Tag Editor"));
    buildControls();
    offerBothVersions();
    showStartFolder();
    resize(860, 480);
}

Tid3editor::~Tid3editor()
{
    // The model's reader thread asks the icon provider; the model goes first.
    PTShellList1->setModel(nullptr);
    delete shellModel;
}

void Tid3editor::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    outer->addLayout(panes, 1);

    // Left: the folder and its MP3 files.
    auto* browse = new QVBoxLayout;
    buildFolderControls();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(ShellComboBox, 1);
    folderRow->addWidget(UpButton);
    browse->addLayout(folderRow);
    browse->addWidget(PTShellList1, 1);
    panes->addLayout(browse, 1);

    // Right: the tag.
    auto* tagBox = new QGroupBox(this);
    auto* grid = new QGridLayout(tagBox);
    const auto textEdit = [tagBox] {
        auto* edit = new QLineEdit(tagBox);
        edit->setMinimumWidth(240);
        return edit;
    };
    TitleEdit = textEdit();
    ArtistEdit = textEdit();
    AlbumEdit = textEdit();
    CommentEdit = textEdit();
    YearEdit = new QLineEdit(tagBox);
    TrackEdit = new QLineEdit(tagBox);
    TrackEdit->setMaxLength(kTrackDigits);
    const int shortWidth = YearEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    YearEdit->setFixedWidth(shortWidth);
    TrackEdit->setFixedWidth(shortWidth);
    GenreComboBox = new QComboBox(tagBox);
    GenreComboBox->setEditable(false);
    GenreComboBox->addItem(QString());
    GenreComboBox->addItems(ID3Genres());
    GenreComboBox->setMaxVisibleItems(20);
    genreEdit = new QLineEdit(tagBox);
    VersionLabel = new QLabel(tagBox);
    QFont bold = VersionLabel->font();
    bold.setBold(true);
    VersionLabel->setFont(bold);

    const auto label = [tagBox](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, tagBox);
        l->setBuddy(buddy);
        return l;
    };
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Tag version:"), tagBox), row, 0);
    grid->addWidget(VersionLabel, row++, 1);
    grid->addWidget(label(QStringLiteral("Title:"), TitleEdit), row, 0);
    grid->addWidget(TitleEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Artist:"), ArtistEdit), row, 0);
    grid->addWidget(ArtistEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Album:"), AlbumEdit), row, 0);
    grid->addWidget(AlbumEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Year:"), YearEdit), row, 0);
    auto* yearTrack = new QHBoxLayout;
    yearTrack->addWidget(YearEdit);
    yearTrack->addSpacing(16);
    yearTrack->addWidget(label(QStringLiteral("Track:"), TrackEdit));
    yearTrack->addWidget(TrackEdit);
    yearTrack->addStretch(1);
    grid->addLayout(yearTrack, row++, 1, 1, 3);
    // The combo and the free-text edit share one place; one of them is shown at a time.
    grid->addWidget(label(QStringLiteral("Genre"), GenreComboBox), row, 0);
    grid->addWidget(GenreComboBox, row, 1, 1, 3);
    grid->addWidget(genreEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Comment:"), CommentEdit), row, 0);
    grid->addWidget(CommentEdit, row++, 1, 1, 3);
    radio_v1 = new QRadioButton(QStringLiteral("Save As V1"), tagBox);
    Radio_v2 = new QRadioButton(QStringLiteral("Save As V2"), tagBox);
    auto* versions = new QHBoxLayout;
    versions->addWidget(radio_v1);
    versions->addSpacing(16);
    versions->addWidget(Radio_v2);
    versions->addStretch(1);
    grid->addLayout(versions, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    panes->addWidget(tagBox);

    // Bottom: the help link and the buttons.
    auto* bottom = new QHBoxLayout;
    HelpLink = new LinkLabel(QStringLiteral(" What is ID3 Tag?"), [this] { HelpLinkClick(); }, this);
    SaveButton = new QPushButton(QStringLiteral("Save"), this);
    RemoveButton = new QPushButton(QStringLiteral("Remove"), this);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(HelpLink);
    bottom->addStretch(1);
    for (QPushButton* b : {SaveButton, RemoveButton, CloseButton}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    outer->addLayout(bottom);

    connect(radio_v1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            radio_v1Click();
    });
    connect(Radio_v2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Radio_v2Click();
    });
    connect(SaveButton, &QPushButton::clicked, this, &Tid3editor::SaveButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &Tid3editor::RemoveButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &Tid3editor::CloseButtonClick);
}

void Tid3editor::showEvent(QShowEvent* event)
{
    // The file may have been changed while the editor was closed: show what it holds now.
    PTShellList1SelectItem();
    QDialog::showEvent(event);
}

void Tid3editor::clearFields()
{
    VersionLabel->clear();
    for (QLineEdit* edit : {TitleEdit, ArtistEdit, AlbumEdit, YearEdit, TrackEdit, CommentEdit, genreEdit})
        edit->clear();
    GenreComboBox->setCurrentIndex(0);
}

void Tid3editor::showGenreCombo(bool combo)
{
    GenreComboBox->setVisible(combo);
    genreEdit->setVisible(!combo);
}

void Tid3editor::enableVersions(bool v1, bool v2)
{
    radio_v1->setEnabled(v1);
    Radio_v2->setEnabled(v2);
}

void Tid3editor::offerBothVersions()
{
    enableVersions(true, true);
    radio_v1->setChecked(true);
    radio_v1Click();
}

void Tid3editor::radio_v1Click()
{
    showGenreCombo(true);
    for (QLineEdit* edit : {TitleEdit, ArtistEdit, AlbumEdit})
        edit->setMaxLength(TID3v1::TitleWidth);
    CommentEdit->setMaxLength(TID3v1::CommentWidth);
    YearEdit->setMaxLength(TID3v1::YearWidth);
}

void Tid3editor::Radio_v2Click()
{
    showGenreCombo(false);
    for (QLineEdit* edit : {TitleEdit, ArtistEdit, AlbumEdit, CommentEdit, YearEdit})
        edit->setMaxLength(kUnlimited);
}

void Tid3editor::PTShellList1SelectItem()
{
    clearFields();
    const QString path = selectedFile();
    if (path.isEmpty() || !id3v1.LoadFromFile(path))
        return;

    // A file with both tags is shown, and edited, as version 1.
    if (id3v1.exists()) {
        enableVersions(true, false);
        radio_v1->setChecked(true);
        radio_v1Click();
        VersionLabel->setText(QStringLiteral("V1"));
        TitleEdit->setText(id3v1.title());
        ArtistEdit->setText(id3v1.artist());
        AlbumEdit->setText(id3v1.album());
        YearEdit->setText(id3v1.year());
        CommentEdit->setText(id3v1.comment());
        if (id3v1.genre() < ID3GenreCount)
            GenreComboBox->setCurrentIndex(id3v1.genre() + 1);
        TrackEdit->setText(QString::number(id3v1.track()));
        return;
    }

    if (!id3v2.LoadFromFile(path))
        return;
    if (id3v2.exists()) {
        enableVersions(false, true);
        Radio_v2->setChecked(true);
        Radio_v2Click();
        VersionLabel->setText(QStringLiteral("V2"));
        TitleEdit->setText(id3v2.title());
        ArtistEdit->setText(id3v2.artist());
        AlbumEdit->setText(id3v2.album());
        YearEdit->setText(id3v2.year());
        CommentEdit->setText(id3v2.comment());
        genreEdit->setText(id3v2.genre());
        TrackEdit->setText(QString::number(id3v2.track()));
        return;
    }

    clearFields();
    offerBothVersions();
}

void Tid3editor::SaveButtonClick()
{
    int number = 0;
    if (!trackNumber(TrackEdit->text(), number)) {
        desktop::showMessage(QStringLiteral("Please enter Track as integer!"), QStringLiteral("Error"),
                             desktop::MessageIcon::Error);
        return;
    }
    const quint8 track = number > 0 ? quint8(number) : 0;
    const QString path = selectedFile();
    bool saved = false;
    if (QFileInfo::exists(path)) {
        if (radio_v1->isChecked()) {
            id3v1.setTitle(TitleEdit->text());
            id3v1.setArtist(ArtistEdit->text());
            id3v1.setAlbum(AlbumEdit->text());
            id3v1.setYear(YearEdit->text());
            id3v1.setComment(CommentEdit->text());
            const int genre = GenreComboBox->currentIndex() - 1;
            id3v1.setGenre(genre >= 0 ? quint8(genre) : quint8(ID3NoGenre));
            id3v1.setTrack(track);
            saved = id3v1.SaveToFile(path);
        } else {
            id3v2.setTitle(TitleEdit->text());
            id3v2.setArtist(ArtistEdit->text());
            id3v2.setAlbum(AlbumEdit->text());
            id3v2.setYear(YearEdit->text());
            id3v2.setComment(CommentEdit->text());
            id3v2.setGenre(genreEdit->text());
            id3v2.setTrack(track);
            saved = id3v2.SaveToFile(path);
        }
    }
    if (!saved)
        desktop::showMessage(QStringLiteral("Can not save tag to the file: ") + path, QString(),
                             desktop::MessageIcon::Error);
}

void Tid3editor::RemoveButtonClick()
{
    const QString path = selectedFile();
    bool removed = false;
    if (QFileInfo::exists(path))
        removed = radio_v1->isChecked() ? id3v1.RemoveFromFile(path) : id3v2.RemoveFromFile(path);
    if (!removed) {
        desktop::showMessage(QStringLiteral("Can not remove tag from the file: ") + path, QString(),
                             desktop::MessageIcon::Error);
        return;
    }
    clearFields();
    offerBothVersions();
}

void Tid3editor::CloseButtonClick()
{
    reject();
}

void Tid3editor::HelpLinkClick()
{
    if (helpBox)
        helpBox->exec();
}
