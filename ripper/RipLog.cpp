/*
 * Writes a text log beside the ripped files and, for a finished WAV rip, a cue sheet. ripLogText()
 * lays out the drive, the check settings, the disc fields and one block per saved TrackReport,
 * then lists the checked rows not saved when the rip did not finish. ripCueText() builds a cue
 * sheet only when the saved tracks match the disc's audio tracks one for one in TOC order.
 * writeRipLog() writes both through a temporary moved over the final name and records the paths,
 * or why writing failed, in the RipResult.
 */
#include "ripper/RipLog.h"

#include "common/AudioFileNames.h"
#include "ripper/RipErrorText.h"
#include "ripper/TemporaryOutput.h"

#include <QFileInfo>
#include <QFile>

#include <algorithm>

namespace ripper {

namespace {

QString hex(std::uint32_t value)
{
    // Eight upper-case hex digits with leading zeros: 255 gives 000000FF.
    return QString::asprintf("%08X", unsigned(value));
}

// mm:ss.ff, as the track list shows lengths.
QString lengthText(std::uint32_t frames)
{
    // Minutes are not wrapped into hours. If CD_FRAMES_PER_SECOND is 75, 4520 frames give 60
    // seconds and 20 frames: 01:00.20.
    const std::uint32_t seconds = frames / CD_FRAMES_PER_SECOND;
    return QString::asprintf("%02u:%02u.%02u", seconds / 60, seconds % 60, frames % CD_FRAMES_PER_SECOND);
}

QString cueTime(std::uint32_t frames)
{
    const std::uint32_t seconds = frames / CD_FRAMES_PER_SECOND;
    // Same split as lengthText, with colons as the cue sheet's minutes:seconds:frames.
    return QString::asprintf("%02u:%02u:%02u", seconds / 60, seconds % 60, frames % CD_FRAMES_PER_SECOND);
}

// A value on one line: line breaks and other control characters become blanks.
QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return line;
}

// A cue sheet string: no quote can end it early.
QString cueString(const QString& text)
{
    // Inner double quotes become single quotes: a"b gives "a'b".
    return QLatin1Char('"') + oneLine(text).replace(QLatin1Char('"'), QLatin1Char('\'')) + QLatin1Char('"');
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// As every output of a rip: a temporary of its own beside the final name, renamed over it
// once complete (TemporaryOutput.h).
bool writeWhole(const QString& path, const QString& text)
{
    const QString temporary = createTemporaryBeside(path, "part");
    // An empty name means no temporary could be made; nothing is written and the final file is
    // untouched.
    if (temporary.isEmpty())
        return false;
    QFile file(temporary);
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed flush counts as failure; the error check after close() also
    // catches a failure on closing.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
                         && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // The partial temporary is removed, so a failed write leaves the earlier file of that name
        // as it was.
        QFile::remove(temporary);
        return false;
    }
    return moveOverFinal(temporary, path);
}

bool isData(const CDTocEntry& entry)
{
    // The control bit 0x04 marks a data track; entries without it are treated as audio.
    return (entry.addressControl & 0x04) != 0;
}

QString stopStatus(const RipResult& result, const QString& during)
{
    if (result.end == RipResult::End::Stopped)
        return during.isEmpty() ? QStringLiteral("STOPPED by the user")
                                : QStringLiteral("STOPPED by the user during track ") + during;
    return QStringLiteral("FAILED: ") + ripErrorText(result.error);
}

// An incomplete rip: each checked track not saved, by caption and file, with why, then the rip's
// status; the first line of its own, so a script can tell a whole rip's log from another.
QString incompleteTail(const RipJob& job, const RipResult& result)
{
    QString tail = QStringLiteral("\n");
    QString during; // the first track not saved: the one the rip ended in
    for (const RipRow& row : job.rows) {
        if (!row.checked)
            continue;
        // Tracks are matched by caption, so a report counts as saved for the row with the same
        // caption.
        const bool saved = std::any_of(result.tracks.begin(), result.tracks.end(),
                                       [&row](const TrackReport& t) { return t.caption == row.caption; });
        if (saved)
            continue;
        QString why = QStringLiteral("not ripped");
        // Only the row the error names is "failed"; in a stopped rip only the first unsaved row is
        // "stopped". Rows 01, 02 and 03 checked, 01 saved, STOP: 02 stopped, 03 not ripped, status
        // "STOPPED by the user during track 02".
        if (result.end == RipResult::End::Failed && result.error.track == row.caption)
            why = QStringLiteral("failed");
        else if (result.end == RipResult::End::Stopped && during.isEmpty())
            why = QStringLiteral("stopped");
        // Set for failed rips too, but stopStatus() uses it only for Stopped.
        if (during.isEmpty())
            during = row.caption;
        tail += QStringLiteral("Not written: ") + oneLine(row.caption + QLatin1Char(' ') + row.name.trimmed())
                + QStringLiteral(" (") + why + QStringLiteral(")\n");
    }
    tail += QStringLiteral("Rip status: ") + oneLine(stopStatus(result, during)) + QLatin1Char('\n');
    return tail;
}

} // namespace

QString ripLogStem(const RipJob& job)
{
    const QString stem = common::sanitizeFileName(job.album).trimmed();
    // An album that sanitizes to nothing but blanks gives "Unknown Album".
    return stem.isEmpty() ? QStringLiteral("Unknown Album") : stem;
}

QString ripLogText(const RipJob& job, const RipResult& result)
{
    const RipChecks& c = job.checks;
    QString text = QStringLiteral("OrvaneCDRipper rip log\n");
    // Every value goes on one line, and an empty one is shown as "-".
    const auto line = [&text](const QString& indent, const char* key, const QString& value) {
        text += indent + QLatin1String(key) + QStringLiteral(": ") + orDash(oneLine(value)) + QLatin1Char('\n');
    };
    const QString top, inner = QStringLiteral("  ");
    line(top, "Drive", c.driveName);
    // A positive offset gets an explicit plus: 6 gives "+6", -12 stays "-12", 0 stays "0".
    line(top, "Read offset", c.readOffset > 0 ? QStringLiteral("+%1").arg(c.readOffset) : QString::number(c.readOffset));
    line(top, "Test and copy",
         !c.testAndCopy              ? QStringLiteral("off")
         : result.readMethod.isEmpty() ? QStringLiteral("on")
                                       : QStringLiteral("on, ") + result.readMethod);
    line(top, "AccurateRip",
         !c.accurateRip                                ? QStringLiteral("off")
         : result.end == RipResult::End::Finished ? result.accurateRipLookup
                                                       : QStringLiteral("not looked up, the rip is incomplete"));
    line(top, "Format", common::nameOf(job.format).toUpper());
    line(top, "Artist", job.artist);
    line(top, "Album", job.album);
    line(top, "Folder", job.folder);
    for (const TrackReport& t : result.tracks) {
        text += QStringLiteral("\nTrack ") + t.caption + QLatin1Char('\n');
        line(inner, "File", QFileInfo(t.file).fileName());
        line(inner, "Length", lengthText(t.frames));
        // Without a test reading the value is empty and shows as "-".
        line(inner, "Test CRC", t.testCrc ? hex(*t.testCrc) : QString());
        line(inner, "Copy CRC", hex(t.copyCrc));
        line(inner, "Copy", t.testVerdict);
        line(inner, "AccurateRip v1", hex(t.accurateRipV1));
        line(inner, "AccurateRip v2", hex(t.accurateRipV2));
        line(inner, "AccurateRip result", t.accurateRipVerdict);
    }
    text += QStringLiteral("\nTracks saved: %1\n").arg(result.tracks.size());
    if (result.end != RipResult::End::Finished)
        text += incompleteTail(job, result);
    return text;
}

std::optional<QString> ripCueText(const RipJob& job, const RipResult& result)
{
    // Only WAV rips get a cue sheet.
    if (job.format != RipFormat::Wav)
        return std::nullopt;
    const CDToc& toc = job.toc;
    // Track numbers must lie within 1..99 and be in order, or there is no cue sheet.
    if (toc.firstTrack < 1 || toc.lastTrack < toc.firstTrack || toc.lastTrack > 99)
        return std::nullopt;
    const int tracks = toc.lastTrack - toc.firstTrack + 1;
    // Every audio track of the disc, and nothing else, in disc order.
    std::vector<const TrackReport*> files;
    int tocIndex = 0;
    for (const TrackReport& report : result.tracks) {
        // Data entries are skipped; each report must land on the next audio entry, which its row's
        // tocIndex must equal.
        while (tocIndex < tracks && isData(toc.entries[tocIndex]))
            ++tocIndex;
        const auto row = std::find_if(job.rows.begin(), job.rows.end(),
                                      [&report](const RipRow& r) { return r.caption == report.caption; });
        // E.g. audio tracks 1 to 3 with row 02 unchecked: report 03 has tocIndex 2 where 1 is
        // expected, so there is no cue sheet.
        if (tocIndex >= tracks || row == job.rows.end() || row->tocIndex != tocIndex)
            return std::nullopt;
        files.push_back(&report);
        ++tocIndex;
    }
    while (tocIndex < tracks && isData(toc.entries[tocIndex]))
        ++tocIndex;
    // Audio tracks left unsaved after the last report also rule the cue sheet out.
    if (files.empty() || tocIndex != tracks)
        return std::nullopt;

    QString text = QStringLiteral("PERFORMER ") + cueString(job.artist) + QStringLiteral("\nTITLE ")
                   + cueString(job.album) + QLatin1Char('\n');
    // Cue track numbers count the files from 1; each file holds one track.
    int number = 1;
    for (const TrackReport* report : files) {
        text += QStringLiteral("FILE ") + cueString(QFileInfo(report->file).fileName()) + QStringLiteral(" WAVE\n");
        text += QString::asprintf("  TRACK %02d AUDIO\n", number);
        const std::uint32_t firstStart = tocEntryStart(toc.entries[0]);
        // Only the first track carries a pregap: the start of the disc's first TOC entry.
        if (number == 1 && firstStart > 0)
            text += QStringLiteral("    PREGAP ") + cueTime(firstStart) + QLatin1Char('\n');
        // Each track begins at the start of its own file.
        text += QStringLiteral("    INDEX 01 00:00:00\n");
        ++number;
    }
    return text;
}

void writeRipLog(const QString& folder, const RipJob& job, RipResult& result)
{
    const QString stem = folder + QLatin1Char('/') + ripLogStem(job);
    const QString log = stem + QStringLiteral(".log");
    // When the log cannot be written, the cue sheet is not attempted.
    if (!writeWhole(log, ripLogText(job, result))) {
        result.logFailure = QStringLiteral("Cannot write the rip log ") + log;
        return;
    }
    result.logFile = log;
    // An incomplete rip cannot be burned back as the disc.
    if (result.end != RipResult::End::Finished)
        return;
    // No cue text means the rip does not map onto the disc; that is not recorded as a failure.
    if (const std::optional<QString> cue = ripCueText(job, result)) {
        const QString path = stem + QStringLiteral(".cue");
        if (!writeWhole(path, *cue)) {
            result.logFailure = QStringLiteral("Cannot write the cue sheet ") + path;
            return;
        }
        result.cueFile = path;
    }
}

} // namespace ripper
