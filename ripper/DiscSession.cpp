/*
 * Implements the widget-free ripper state. readDisc fills the rows from the drive's TOC, and
 * lookups arrive through applyCddb or applyNoRecord. Renames, format changes and the number-prefix
 * setting rewrite the rows' file names. The optional `entry` keeps the last lookup's titles and
 * ids so carriesCddbName can tell names the lookup gave from user edits, which decides tag titles
 * and which rows applyTrackNumberPrefix touches. ripJob pairs row k with TOC entry k of the drive
 * and gathers settings, tags and checks into one job.
 */
#include "ripper/DiscSession.h"

#include "common/AudioFileNames.h"
#include "ripper/DiscNaming.h"
#include "ripper/RipperTexts.h"
#include "ripper/TrackRows.h"

#include <algorithm>
#include <limits>

namespace ripper {

void DiscSession::resetDiscFields()
{
    artist = texts::unknownArtist();
    album = texts::unknownAlbum();
    genre = texts::unknownGenre();
}

void DiscSession::setFolderByArtist()
{
    folder = outputFolderFor(settings.ripFolder, artist, album);
}

QString DiscSession::formatExtension() const
{
    return common::extensionOf(format);
}

// Fields, rows and entry are cleared before the drive is touched, so a failed read leaves an empty
// session rather than the previous disc's.
bool DiscSession::readDisc()
{
    resetDiscFields();
    rows.clear();
    entry.reset();
    if (!drive.openAndReadToc())
        return false;
    for (const TrackRowTexts& texts : trackRowsFromToc(drive.toc(), formatExtension()))
        rows.push_back({texts.number, texts.saveAs, texts.length, texts.size, texts.frames.toUInt(), false, texts.data});
    // A TOC that yields no rows counts as no disc.
    if (rows.empty())
        return false;
    folderChosen = false;
    setFolderByArtist();
    return true;
}

void DiscSession::discFieldEdited()
{
    if (!folderChosen)
        setFolderByArtist();
}

void DiscSession::setFormat(RipFormat newFormat)
{
    format = newFormat;
    // The window's radio buttons give the extension so, "Ogg" in capitals included.
    const QString extension = newFormat == RipFormat::Wav ? QStringLiteral("wav")
        : newFormat == RipFormat::Ogg                     ? QStringLiteral("Ogg")
        : newFormat == RipFormat::Flac                    ? QStringLiteral("flac")
                                                          : QStringLiteral("mp3");
    for (TrackRow& row : rows) {
        // The one four-letter extension goes whole; the others keep their three-character rule.
        row.saveAs.chop(row.saveAs.endsWith(QStringLiteral(".flac"), Qt::CaseInsensitive) ? 4 : 3);
        row.saveAs += extension;
    }
}

void DiscSession::applyCddb(const DiscAnswer& answer, const CDToc& lookedUpToc)
{
    album = answer.album;
    artist = answer.artist;
    genre = answer.genre;
    setFolderByArtist();
    DiscEntryTexts texts;
    // With an xmcd entry, year and titles come from its text (DYEAR, TITLEn); without one, as for
    // a MusicBrainz or CD-TEXT answer, they come from the answer's year and trackTitles.
    texts.year = answer.entryText.isEmpty() ? answer.year : cddbEntryValue(QStringLiteral("DYEAR"), answer.entryText);
    texts.genre = cddbEntryValue(QStringLiteral("DGENRE"), answer.entryText);
    // category records what the genre field was set to, so tagGenre can later tell whether the
    // user changed it.
    texts.category = answer.genre;
    // Only rows that exist and that the looked-up TOC lists get titles: 12 rows against a 10-track
    // TOC name rows 0 to 9 and leave rows 10 and 11 as they were.
    const int named = std::min(int(rows.size()), tocTrackCount(lookedUpToc));
    for (int k = 0; k < named; ++k)
        texts.titles.push_back(answer.entryText.isEmpty()
                                   ? (k < int(answer.trackTitles.size()) ? answer.trackTitles[std::size_t(k)] : QString())
                                   : cddbTitleLine(lookedUpToc.entries[k].trackNumber, answer.entryText));
    texts.albumId = answer.albumId;
    texts.albumArtistId = answer.albumArtistId;
    texts.trackIds = answer.trackIds;
    texts.cover = answer.cover;
    entry = std::move(texts);
    const QString extension = formatExtension();
    // The rows are renamed only after `entry` is set, because cddbName reads the titles from it.
    for (int k = 0; k < named; ++k)
        rows[std::size_t(k)].saveAs = cddbName(k, settings.trackNumberPrefix) + extension;
}

void DiscSession::applyNoRecord()
{
    entry.reset();
    resetDiscFields();
    setFolderByArtist();
}

void DiscSession::renameRow(int row, const QString& name)
{
    if (row >= 0 && row < int(rows.size()))
        rows[std::size_t(row)].saveAs = common::sanitizeFileName(name) + formatExtension();
}

void DiscSession::renameAllRows(const QString& stem)
{
    const QString clean = common::sanitizeFileName(stem);
    // Twelve rows give "Name01" to "Name12"; nine rows give "Name1" to "Name9".
    const int digits = rows.size() >= 10 ? 2 : 1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].saveAs = clean + QStringLiteral("%1").arg(i + 1, digits, 10, QLatin1Char('0')) + formatExtension();
}

QString DiscSession::cddbName(int row, bool numbered) const
{
    // The result is empty without an entry, for a row the entry has no title for, and for a row
    // out of range.
    if (!entry || row < 0 || row >= int(entry->titles.size()) || row >= int(rows.size()))
        return {};
    const QString title = common::sanitizeFileName(entry->titles[std::size_t(row)]);
    if (!numbered)
        return title;
    // A track without a title is named by its number alone, not "01 - ".
    const QString& number = rows[std::size_t(row)].number;
    // Number "03" and title "Intro" give "03 - Intro".
    return title.isEmpty() ? number : number + QStringLiteral(" - ") + title;
}

bool DiscSession::carriesCddbName(int row) const
{
    if (!entry || row < 0 || row >= int(entry->titles.size()) || row >= int(rows.size()))
        return false;
    // Sanitised names hold no dot, so the stem is all before the extension's.
    const QString stem = titleOfName(rows[std::size_t(row)].saveAs.trimmed());
    // Both forms count, so a name made with the prefix on is still recognised after the setting
    // changes.
    return stem == cddbName(row, false) || stem == cddbName(row, true);
}

void DiscSession::applyTrackNumberPrefix()
{
    for (int k = 0; k < int(rows.size()); ++k) {
        if (!carriesCddbName(k))
            continue;
        QString& name = rows[std::size_t(k)].saveAs;
        const QString whole = name.trimmed();
        const qsizetype dot = whole.lastIndexOf(QLatin1Char('.'));
        // The extension is taken from the row's own name, so an extension the user changed
        // survives; a name without a dot gets none.
        name = cddbName(k, settings.trackNumberPrefix) + (dot < 0 ? QString() : whole.mid(dot));
    }
}

QString DiscSession::tagTitle(int row) const
{
    // A blank entry title falls back to the row's name without its extension, for example "03" for
    // a row named "03.mp3".
    if (carriesCddbName(row) && !entry->titles[std::size_t(row)].trimmed().isEmpty())
        return entry->titles[std::size_t(row)];
    return row >= 0 && row < int(rows.size()) ? titleOfName(rows[std::size_t(row)].saveAs.trimmed()) : QString();
}

QString DiscSession::tagGenre() const
{
    // A lookup genre "rock" with DGENRE "Classic Rock" tags "Classic Rock" until the user edits
    // the genre field to something else.
    return entry && !entry->genre.isEmpty() && genre == entry->category ? entry->genre : genre;
}

bool DiscSession::anyChecked() const
{
    return std::any_of(rows.begin(), rows.end(), [](const TrackRow& row) { return row.checked; });
}

RipJob DiscSession::ripJob() const
{
    RipJob job;
    job.format = format;
    // The typed folder is made absolute here, so the job's paths do not depend on the working
    // folder later.
    job.folder = absoluteFolder(folder);
    job.artist = artist;
    job.album = album;
    job.genre = tagGenre();
    if (entry) {
        job.year = entry->year;
        job.musicBrainzAlbumId = entry->albumId;
        job.musicBrainzAlbumArtistId = entry->albumArtistId;
        job.cover = entry->cover;
    }
    job.createPlaylist = settings.createPlaylist;
    job.mp3 = {settings.sampleRate, settings.bitRate,    settings.channel, settings.copyright,
               settings.crc,        settings.privateBit, settings.original};
    job.flacLevel = settings.flacLevel;
    job.drive = drive.handle();
    job.toc = drive.toc();
    // The read offset is chosen by whether the selected drive is an image.
    job.checks.readOffset = settings.readOffsetFor(drive.isImage(drive.selectedDrive()));
    job.checks.testAndCopy = settings.testAndCopy;
    // A real drive's test and copy reads through paranoia's verification; an image reads the
    // same every time, and keeps the plain reads.
    if (settings.testAndCopy && !drive.isImage(drive.selectedDrive()))
        job.checks.verifiedReadsDevice = drive.path(drive.selectedDrive());
    job.checks.accurateRip = settings.accurateRip;
    job.checks.accurateRipServer = settings.accurateRipServer;
    job.checks.log = settings.ripLogOn(newInstallation);
    job.checks.driveName = drive.identification(drive.selectedDrive());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TrackRow& row = rows[k];
        // A row the TOC no longer lists (another disc was put in) names no audio: its read fails.
        const int index = int(k);
        const std::uint32_t start =
            index < drive.trackCount() ? drive.trackStart(index) : std::numeric_limits<std::uint32_t>::max();
        // The disc itself decides what is audio, whatever the list shows.
        const bool data = row.data || (index < drive.trackCount() && tocEntryIsData(drive.toc(), index));
        // A row is ripped only when it is checked and not data; its TOC index is -1 when the TOC
        // no longer lists it.
        job.rows.push_back({row.number, row.saveAs, row.frames, start, row.checked && !data, tagTitle(index),
                            index < drive.trackCount() ? index : -1});
        // MusicBrainz ids are attached by row index, and only where the entry has ids for that
        // row.
        if (entry && k < entry->trackIds.size()) {
            RipRow& ripRow = job.rows.back();
            ripRow.musicBrainzTrackId = entry->trackIds[k].trackId;
            ripRow.musicBrainzRecordingId = entry->trackIds[k].recordingId;
            ripRow.musicBrainzArtistId = entry->trackIds[k].artistId;
        }
        // trackTotal counts every audio row, checked or not, and becomes the tags' track total.
        if (!data)
            ++job.trackTotal;
    }
    return job;
}

} // namespace ripper
