#include "burner/Tid3_tag_editor.h"

#include "burner/THelpWindow.h"
#include "burner/Tmain.h"
#include "desktop/DesktopServices.h"
#include "tags/Genres.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace burner {

namespace {

constexpr int fieldLength = 250;
constexpr int trackLength = 2;

// The track edit as a tag's track: a whole number above 0, else 0.
quint8 trackOf(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return 0;
    const int n = text.toInt();
    return n > 0 && n <= 255 ? quint8(n) : 0;
}

QString trackText(quint8 track)
{
    return track > 0 ? QString::number(track) : QString();
}

} // namespace

Tid3_tag_editor::Tid3_tag_editor(Tmain& mainWindow, QWidget* parent)
    : QDialog(parent)
    , m_main(mainWindow)
{
    setWindowTitle(QStringLiteral("ID3 Tag Editor"));
    buildControls();
    clear_fields();
    enableVersions(true, true);
    Radio_v1->setChecked(true);
    showGenreList(true);
}

void Tid3_tag_editor::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    label_filename = new QLabel(this);
    label_filename->setTextFormat(Qt::PlainText);
    label_filename->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_filename->setWordWrap(true);
    label_filename->setMinimumWidth(label_filename->fontMetrics().averageCharWidth() * 60);
    layout->addWidget(label_filename);

    auto* tagBox = new QGroupBox(this);
    auto* form = new QFormLayout(tagBox);
    const auto edit = [tagBox](int length) {
        auto* e = new QLineEdit(tagBox);
        e->setMaxLength(length);
        return e;
    };
    label_version = new QLabel(tagBox);
    QFont bold = label_version->font();
    bold.setBold(true);
    label_version->setFont(bold);
    edit_title = edit(fieldLength);
    edit_artist = edit(fieldLength);
    edit_album = edit(fieldLength);
    edit_year = edit(fieldLength);
    edit_comment = edit(fieldLength);
    edit_track = edit(trackLength);
    const int shortWidth = edit_year->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    edit_year->setFixedWidth(shortWidth);
    edit_track->setFixedWidth(shortWidth);
    genrecombobox = new QComboBox(tagBox);
    genrecombobox->addItem(QString());
    genrecombobox->addItems(ID3Genres());
    genrecombobox->setMaxVisibleItems(20);
    genreEdit = edit(fieldLength);

    form->addRow(QStringLiteral("Tag version:"), label_version);
    form->addRow(QStringLiteral("Title:"), edit_title);
    form->addRow(QStringLiteral("Artist:"), edit_artist);
    form->addRow(QStringLiteral("Album:"), edit_album);
    auto* yearTrack = new QHBoxLayout;
    yearTrack->addWidget(edit_year);
    yearTrack->addSpacing(16);
    auto* trackLabel = new QLabel(QStringLiteral("Track:"), tagBox);
    trackLabel->setBuddy(edit_track);
    yearTrack->addWidget(trackLabel);
    yearTrack->addWidget(edit_track);
    yearTrack->addStretch(1);
    form->addRow(QStringLiteral("Year:"), yearTrack);
    // The list and the free text share one place; one of them is shown at a time.
    auto* genre = new QHBoxLayout;
    genre->addWidget(genrecombobox, 1);
    genre->addWidget(genreEdit, 1);
    form->addRow(QStringLiteral("Genre:"), genre);
    form->addRow(QStringLiteral("Comment:"), edit_comment);
    Radio_v1 = new QRadioButton(QStringLiteral("Save As ID3 V1"), tagBox);
    Radio_v2 = new QRadioButton(QStringLiteral("Save As ID3 V2"), tagBox);
    auto* versions = new QHBoxLayout;
    versions->addWidget(Radio_v1);
    versions->addSpacing(16);
    versions->addWidget(Radio_v2);
    versions->addStretch(1);
    form->addRow(QString(), versions);
    layout->addWidget(tagBox, 1);

    // Navigation through the compilation, then the help link and the buttons.
    auto* bottom = new QHBoxLayout;
    const auto navigation = [this, bottom](QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        bottom->addWidget(b);
        return b;
    };
    cmd_first = navigation(QStyle::SP_MediaSkipBackward, QStringLiteral("First"));
    cmd_previous = navigation(QStyle::SP_MediaSeekBackward, QStringLiteral("Previous"));
    cmd_next = navigation(QStyle::SP_MediaSeekForward, QStringLiteral("Next"));
    cmd_last = navigation(QStyle::SP_MediaSkipForward, QStringLiteral("Last"));
    bottom->addSpacing(12);
    cmd_help = new QToolButton(this);
    cmd_help->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    cmd_help->setToolTip(QStringLiteral("Help"));
    bottom->addWidget(cmd_help);
    label_help = new QLabel(QStringLiteral("<a href=\"help\"> What is ID3 Tag?</a>"), this);
    label_help->setTextFormat(Qt::RichText);
    label_help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    bottom->addWidget(label_help);
    bottom->addStretch(1);
    cmd_save = new QPushButton(QStringLiteral("Save"), this);
    cmd_remove = new QPushButton(QStringLiteral("Remove"), this);
    cmd_close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {cmd_save, cmd_remove, cmd_close}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    connect(Radio_v1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Radio_v1Click();
    });
    connect(Radio_v2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Radio_v2Click();
    });
    connect(cmd_save, &QPushButton::clicked, this, &Tid3_tag_editor::cmd_saveClick);
    connect(cmd_remove, &QPushButton::clicked, this, &Tid3_tag_editor::cmd_removeClick);
    connect(cmd_close, &QPushButton::clicked, this, &Tid3_tag_editor::cmd_closeClick);
    connect(cmd_first, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_firstClick);
    connect(cmd_previous, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_previousClick);
    connect(cmd_next, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_nextClick);
    connect(cmd_last, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_lastClick);
    connect(cmd_help, &QToolButton::clicked, this, &Tid3_tag_editor::label_helpClick);
    connect(label_help, &QLabel::linkActivated, this, &Tid3_tag_editor::label_helpClick);
}

void Tid3_tag_editor::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Tid3_tag_editor::FormShow()
{
    show_id3tag();
}

void Tid3_tag_editor::clear_fields()
{
    label_version->clear();
    for (QLineEdit* e : {edit_title, edit_artist, edit_album, edit_year, edit_comment, edit_track, genreEdit})
        e->clear();
    genrecombobox->setCurrentIndex(0);
}

void Tid3_tag_editor::showGenreList(bool list)
{
    genrecombobox->setVisible(list);
    genreEdit->setVisible(!list);
}

void Tid3_tag_editor::enableVersions(bool v1, bool v2)
{
    Radio_v1->setEnabled(v1);
    Radio_v2->setEnabled(v2);
}

void Tid3_tag_editor::Radio_v1Click()
{
    showGenreList(true);
}

void Tid3_tag_editor::Radio_v2Click()
{
    showGenreList(false);
}

void Tid3_tag_editor::show_id3tag()
{
    clear_fields();
    const QString path = m_main.selectedPath();
    label_filename->setText(path);
    enableVersions(true, true);
    if (path.isEmpty() || !id3v1.LoadFromFile(path))
        return;
    // A file with both tags is shown, and edited, as version 1.
    if (id3v1.exists()) {
        label_version->setText(QStringLiteral("V1"));
        edit_title->setText(id3v1.title());
        edit_artist->setText(id3v1.artist());
        edit_album->setText(id3v1.album());
        edit_year->setText(id3v1.year());
        edit_comment->setText(id3v1.comment());
        if (id3v1.genre() < ID3GenreCount)
            genrecombobox->setCurrentIndex(id3v1.genre() + 1);
        edit_track->setText(trackText(id3v1.track()));
        enableVersions(true, false);
        Radio_v1->setChecked(true);
        showGenreList(true);
        return;
    }
    if (!id3v2.LoadFromFile(path))
        return;
    if (id3v2.exists()) {
        label_version->setText(QStringLiteral("V2"));
        edit_title->setText(id3v2.title());
        edit_artist->setText(id3v2.artist());
        edit_album->setText(id3v2.album());
        edit_year->setText(id3v2.year());
        edit_comment->setText(id3v2.comment());
        genreEdit->setText(id3v2.genre());
        edit_track->setText(trackText(id3v2.track()));
        enableVersions(false, true);
        Radio_v2->setChecked(true);
        showGenreList(false);
    }
}

void Tid3_tag_editor::goToRow(int row)
{
    m_main.selectRow(row);
    show_id3tag();
}

void Tid3_tag_editor::cmd_firstClick()
{
    if (m_main.rowCount() > 0)
        goToRow(0);
}

void Tid3_tag_editor::cmd_lastClick()
{
    if (m_main.rowCount() > 0)
        goToRow(m_main.rowCount() - 1);
}

void Tid3_tag_editor::cmd_previousClick()
{
    const int row = m_main.selectedRow();
    if (row >= 0)
        goToRow(row > 0 ? row - 1 : row);
}

void Tid3_tag_editor::cmd_nextClick()
{
    const int row = m_main.selectedRow();
    if (row >= 0)
        goToRow(row + 1 < m_main.rowCount() ? row + 1 : row);
}

void Tid3_tag_editor::rebuildMainList()
{
    const int row = m_main.selectedRow();
    m_main.rebuild_list();
    if (row >= 0 && row < m_main.rowCount())
        m_main.selectRow(row);
}

void Tid3_tag_editor::cmd_saveClick()
{
    const QString path = m_main.selectedPath();
    const quint8 track = trackOf(edit_track->text().trimmed());
    bool saved = false;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (Radio_v1->isChecked()) {
            id3v1.setTitle(edit_title->text());
            id3v1.setArtist(edit_artist->text());
            id3v1.setAlbum(edit_album->text());
            id3v1.setYear(edit_year->text());
            id3v1.setComment(edit_comment->text());
            const int genre = genrecombobox->currentIndex() - 1;
            id3v1.setGenre(genre >= 0 ? quint8(genre) : quint8(ID3NoGenre));
            id3v1.setTrack(track);
            saved = id3v1.SaveToFile(path);
        } else {
            id3v2.setTitle(edit_title->text());
            id3v2.setArtist(edit_artist->text());
            id3v2.setAlbum(edit_album->text());
            id3v2.setYear(edit_year->text());
            id3v2.setComment(edit_comment->text());
            id3v2.setGenre(genreEdit->text());
            id3v2.setTrack(track);
            saved = id3v2.SaveToFile(path);
        }
    }
    if (!saved)
        desktop::showMessage(QStringLiteral("Can not save tag to the file: ") + label_filename->text(),
                             QStringLiteral("Error"), desktop::MessageIcon::Error);
    rebuildMainList();
}

void Tid3_tag_editor::cmd_removeClick()
{
    const QString path = label_filename->text();
    bool removed = false;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        removed = Radio_v1->isChecked() ? id3v1.RemoveFromFile(path) : id3v2.RemoveFromFile(path);
    if (!removed) {
        desktop::showMessage(QStringLiteral("Can not remove tag from the file: ") + path, QStringLiteral("Error"),
                             desktop::MessageIcon::Error);
        return;
    }
    clear_fields();
    enableVersions(true, true);
    Radio_v1->setChecked(true);
    showGenreList(true);
    // The row's title came from the tag just removed.
    rebuildMainList();
}

void Tid3_tag_editor::cmd_closeClick()
{
    reject();
}

void Tid3_tag_editor::label_helpClick()
{
    if (helpWindow)
        helpWindow->exec();
}

} // namespace burner
