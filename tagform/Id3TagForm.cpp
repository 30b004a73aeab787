/*
 * Builds a grid of ID3 tag fields and moves a file's tag into them and back. The two radio buttons
 * select a version, and showVersion then swaps the genre list for free text and, unless Look fixes
 * a length, sets each edit's maximum length. showTagOf fills the fields from the file's v1 tag, or
 * from its v2 tag when no v1 tag exists, and enables only that version's button. saveTo and
 * removeFrom act on whichever version is checked. The version is chosen before text is placed in
 * the edits, so v1 lengths already cut the shown values.
 */
#include "tagform/Id3TagForm.h"

#include "tags/Genres.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace tags {

namespace {

// Setting an edit back to this value restores the edit's ordinary limit when switching to v2.
constexpr int kUnlimited = 32767;  // QLineEdit's own default
// The track edit accepts two characters at most, whatever Look says.
constexpr int kTrackDigits = 2;

} // namespace

Id3TagForm::Id3TagForm(const Look& look, QWidget* parent)
    : QGroupBox(parent)
    , m_look(look)
{
    buildControls();
    offerBothVersions();
}

void Id3TagForm::buildControls()
{
    auto* grid = new QGridLayout(this);
    // Creates a wide text edit, applying Look's minimum width only when one is given.
    const auto textEdit = [this] {
        auto* edit = new QLineEdit(this);
        if (m_look.textMinimumWidth > 0)
            edit->setMinimumWidth(m_look.textMinimumWidth);
        return edit;
    };
    titleEdit = textEdit();
    artistEdit = textEdit();
    albumEdit = textEdit();
    commentEdit = textEdit();
    yearEdit = new QLineEdit(this);
    trackEdit = new QLineEdit(this);
    trackEdit->setMaxLength(kTrackDigits);
    // Wide enough for five zeros plus a 16-pixel margin; year and track share this width.
    const int shortWidth = yearEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    yearEdit->setFixedWidth(shortWidth);
    trackEdit->setFixedWidth(shortWidth);
    genreCombo = new QComboBox(this);
    genreCombo->setEditable(false);
    // An empty first item lets index 0 stand for no genre, so genre i sits at index i + 1.
    genreCombo->addItem(QString());
    genreCombo->addItems(ID3Genres());
    genreCombo->setMaxVisibleItems(20);
    genreEdit = new QLineEdit(this);
    // A fixed textLength applies to every text edit except the track edit, and showVersion then
    // leaves these lengths alone.
    if (m_look.textLength > 0)
        for (QLineEdit* edit : {titleEdit, artistEdit, albumEdit, yearEdit, commentEdit, genreEdit})
            edit->setMaxLength(m_look.textLength);
    versionLabel = new QLabel(this);
    QFont bold = versionLabel->font();
    bold.setBold(true);
    versionLabel->setFont(bold);

    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    int row = 0;
    // Each row puts its label in column 0 and its field in column 1; row advances only after the
    // field is added.
    grid->addWidget(new QLabel(QStringLiteral("Tag version:"), this), row, 0);
    grid->addWidget(versionLabel, row++, 1);
    grid->addWidget(label(QStringLiteral("Title:"), titleEdit), row, 0);
    grid->addWidget(titleEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("Artist:"), artistEdit), row, 0);
    grid->addWidget(artistEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("Album:"), albumEdit), row, 0);
    grid->addWidget(albumEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("Year:"), yearEdit), row, 0);
    auto* yearTrack = new QHBoxLayout;
    yearTrack->addWidget(yearEdit);
    yearTrack->addSpacing(16);
    yearTrack->addWidget(label(QStringLiteral("Track:"), trackEdit));
    yearTrack->addWidget(trackEdit);
    yearTrack->addStretch(1);
    grid->addLayout(yearTrack, row++, 1);
    // The list and the free text share one place; one of them is shown at a time.
    grid->addWidget(label(m_look.genreCaption, genreCombo), row, 0);
    grid->addWidget(genreCombo, row, 1);
    grid->addWidget(genreEdit, row++, 1);
    grid->addWidget(label(QStringLiteral("Comment:"), commentEdit), row, 0);
    grid->addWidget(commentEdit, row++, 1);
    v1Radio = new QRadioButton(m_look.saveAsV1, this);
    v2Radio = new QRadioButton(m_look.saveAsV2, this);
    auto* versions = new QHBoxLayout;
    versions->addWidget(v1Radio);
    versions->addSpacing(16);
    versions->addWidget(v2Radio);
    versions->addStretch(1);
    grid->addLayout(versions, row++, 1);
    // An empty stretching row below the fields keeps them packed at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // Both buttons emit toggled on a change, one off and one on. Only the one turned on acts, so
    // showVersion runs once per change.
    connect(v1Radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showVersion(true);
    });
    connect(v2Radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showVersion(false);
    });
}

void Id3TagForm::clearFields()
{
    // The radio buttons are not touched here; callers set them separately.
    versionLabel->clear();
    for (QLineEdit* edit : {titleEdit, artistEdit, albumEdit, yearEdit, trackEdit, commentEdit, genreEdit})
        edit->clear();
    genreCombo->setCurrentIndex(0);
}

void Id3TagForm::enableVersions(bool v1, bool v2)
{
    v1Radio->setEnabled(v1);
    v2Radio->setEnabled(v2);
}

void Id3TagForm::offerBothVersions()
{
    enableVersions(true, true);
    // Checking V1 also shows the genre list and applies the v1 lengths.
    chooseVersion(true);
}

void Id3TagForm::chooseVersion(bool v1)
{
    (v1 ? v1Radio : v2Radio)->setChecked(true);
    // Checking a button that is checked already sends no toggle.
    showVersion(v1);
}

void Id3TagForm::showVersion(bool v1)
{
    genreCombo->setVisible(v1);
    genreEdit->setVisible(!v1);
    // With a fixed textLength the edit lengths never change with the version.
    if (m_look.textLength > 0)
        return;
    // Shortening an edit cuts its text: a long v2 value ends up as the v1 tag would store it.
    titleEdit->setMaxLength(v1 ? TID3v1::TitleWidth : kUnlimited);
    artistEdit->setMaxLength(v1 ? TID3v1::ArtistWidth : kUnlimited);
    albumEdit->setMaxLength(v1 ? TID3v1::AlbumWidth : kUnlimited);
    commentEdit->setMaxLength(v1 ? TID3v1::CommentWidth : kUnlimited);
    // The track edit keeps its two-character limit in both versions.
    yearEdit->setMaxLength(v1 ? TID3v1::YearWidth : kUnlimited);
}

QString Id3TagForm::trackText(quint8 track) const
{
    // Track 7 shows "7"; track 0 shows an empty edit unless zeroTrackShown is set, in which case
    // it shows "0".
    return track > 0 || m_look.zeroTrackShown ? QString::number(track) : QString();
}

Id3TagForm::Shown Id3TagForm::showTagOf(const QString& path)
{
    clearFields();
    // On this path the radio buttons keep their previous state.
    if (path.isEmpty() || !id3v1.LoadFromFile(path))
        return Shown::Unreadable;

    // The version is chosen before the texts go in, so the edits already take their lengths.
    if (id3v1.exists()) {
        // Only V1 is enabled, so Save and Remove act on the tag being shown.
        enableVersions(true, false);
        chooseVersion(true);
        versionLabel->setText(QStringLiteral("V1"));
        titleEdit->setText(id3v1.title());
        artistEdit->setText(id3v1.artist());
        albumEdit->setText(id3v1.album());
        yearEdit->setText(id3v1.year());
        commentEdit->setText(id3v1.comment());
        // A genre number outside the table leaves the list on its empty item; genre 0 selects item
        // 1.
        if (id3v1.genre() < ID3GenreCount)
            genreCombo->setCurrentIndex(id3v1.genre() + 1);
        trackEdit->setText(trackText(id3v1.track()));
        return Shown::V1;
    }

    // The v2 tag is read only when the file has no v1 tag.
    if (!id3v2.LoadFromFile(path))
        return Shown::Unreadable;
    // A file without a tag leaves the fields cleared and the buttons as they were.
    if (!id3v2.exists())
        return Shown::NoTag;
    enableVersions(false, true);
    chooseVersion(false);
    versionLabel->setText(QStringLiteral("V2"));
    titleEdit->setText(id3v2.title());
    artistEdit->setText(id3v2.artist());
    albumEdit->setText(id3v2.album());
    yearEdit->setText(id3v2.year());
    commentEdit->setText(id3v2.comment());
    genreEdit->setText(id3v2.genre());
    trackEdit->setText(trackText(id3v2.track()));
    return Shown::V2;
}

bool Id3TagForm::saveTo(const QString& path, quint8 track)
{
    // A path that is not a regular file is refused before either tag object is changed.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    if (v1Radio->isChecked()) {
        id3v1.setTitle(titleEdit->text());
        id3v1.setArtist(artistEdit->text());
        id3v1.setAlbum(albumEdit->text());
        id3v1.setYear(yearEdit->text());
        id3v1.setComment(commentEdit->text());
        // Item 0 gives -1 and is stored as ID3NoGenre; item 5 gives genre 4.
        const int genre = genreCombo->currentIndex() - 1;
        id3v1.setGenre(genre >= 0 ? quint8(genre) : quint8(ID3NoGenre));
        id3v1.setTrack(track);
        return id3v1.SaveToFile(path);
    }
    // For v2 the genre comes from the free-text edit, not from the list.
    id3v2.setTitle(titleEdit->text());
    id3v2.setArtist(artistEdit->text());
    id3v2.setAlbum(albumEdit->text());
    id3v2.setYear(yearEdit->text());
    id3v2.setComment(commentEdit->text());
    id3v2.setGenre(genreEdit->text());
    id3v2.setTrack(track);
    return id3v2.SaveToFile(path);
}

bool Id3TagForm::removeFrom(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Only the checked version's tag is removed; the other tag in the file stays.
    const bool removed = v1Radio->isChecked() ? id3v1.RemoveFromFile(path) : id3v2.RemoveFromFile(path);
    if (removed) {
        clearFields();
        // After a removal the form returns to the no-tag state, with both versions offered.
        offerBothVersions();
    }
    return removed;
}

std::optional<quint8> Id3TagForm::trackNumber(const QString& text)
{
    // The pattern accepts an optional sign before the digits. "abc" and "" give nothing; "12"
    // gives 12; "-5", "300" and values too large for int give 0.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number > 0 && number <= 255 ? quint8(number) : quint8(0);
}

} // namespace tags
