#include "ripper/CommandLine.h"

#include "common/AudioFileNames.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "ripper/DiscLookup.h"
#include "ripper/DiscNameSources.h"
#include "ripper/DiscNaming.h"
#include "ripper/DiscSession.h"
#include "ripper/RipEngine.h"
#include "ripper/RipErrorText.h"
#include "ripper/RipVerdicts.h"
#include "ripper/RipperTexts.h"
#include "common/StopSignals.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <set>

namespace ripper {

namespace {

constexpr int exitStopped = 130;

// "1,3-5" or "all" as track numbers; nothing when the text is not such a list.
std::optional<std::set<int>> parseTrackList(const QString& text)
{
    std::set<int> tracks;
    if (text.trimmed() == QLatin1String("all"))
        return tracks; // empty: every track
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool firstOk = false, lastOk = ends.size() == 1;
        const int first = ends.first().toInt(&firstOk);
        const int last = ends.size() == 2 ? ends.last().toInt(&lastOk) : first;
        if (ends.size() > 2 || !firstOk || !lastOk || first < 1 || last < first || last > 99)
            return std::nullopt;
        for (int t = first; t <= last; ++t)
            tracks.insert(t);
    }
    return tracks;
}

struct RipOptions {
    std::optional<QString> drive;
    QString format = QStringLiteral("mp3");
    QString tracks = QStringLiteral("all");
    std::optional<QString> out;
    std::optional<bool> cddb;
    int jobs = 1;
    bool verify = false; // look the rip up in AccurateRip and print a verdict per track
};

// The tracks encoded at once by default: one per core.
int defaultJobs()
{
    return std::max(1, QThread::idealThreadCount());
}

std::optional<RipOptions> parseOptions(QStringList arguments, QString& error)
{
    RipOptions options;
    options.drive = cli::takeOption(arguments, QStringLiteral("--drive"), error);
    options.format = cli::takeOption(arguments, QStringLiteral("--format"), error).value_or(options.format);
    options.tracks = cli::takeOption(arguments, QStringLiteral("--tracks"), error).value_or(options.tracks);
    options.out = cli::takeOption(arguments, QStringLiteral("--out"), error);
    options.verify = arguments.removeAll(QStringLiteral("--verify")) > 0;
    const std::optional<QString> jobs = cli::takeOption(arguments, QStringLiteral("--jobs"), error);
    options.jobs = defaultJobs();
    if (jobs) {
        bool number = false;
        options.jobs = jobs->toInt(&number);
        if (!number || options.jobs < 1 || options.jobs > 64)
            error = QStringLiteral("--jobs needs a number from 1 to 64");
    }
    for (const auto& [name, value] :
         {std::pair{QStringLiteral("--cddb"), true}, {QStringLiteral("--no-cddb"), false}}) {
        if (arguments.removeAll(name) > 0) {
            if (options.cddb && *options.cddb != value)
                error = QStringLiteral("--cddb and --no-cddb exclude each other");
            options.cddb = value;
        }
    }
    if (error.isEmpty() && !arguments.isEmpty())
        error = QStringLiteral("Unknown argument: ") + arguments.first();
    if (error.isEmpty() && !common::formatNamed(options.format))
        error = QStringLiteral("Unknown format: ") + options.format + QStringLiteral(" (mp3, wav, ogg or flac)");
    if (error.isEmpty() && !parseTrackList(options.tracks))
        error = QStringLiteral("Not a track list: ") + options.tracks + QStringLiteral(" (like 1,3-5 or all)");
    if (error.isEmpty() && options.out && options.out->trimmed().isEmpty())
        error = QStringLiteral("--out needs a folder");
    if (!error.isEmpty())
        return std::nullopt;
    return options;
}

// The disc session reads the disc exactly as the window does: the rows, the CDDB lookup, the
// disc fields and the output folder all come from the same code and settings.
int rip(const RipOptions& options)
{
    DiscSession session;
    try {
        const common::IniFile ini(common::settingsFilePath());
        session.newInstallation = RipperSettings::isNewInstallation(ini);
        session.settings = RipperSettings::read(ini);
    } catch (...) {
        // As the window: whatever was read so far.
    }
    session.drive.enumerate();
    QString error;
    if (session.drive.driveCount() == 0 && !options.drive) {
        cli::complain(texts::noDisc());
        return 1;
    }
    if (!cli::selectDrive(session.drive, options.drive.value_or(QStringLiteral("0")), error)) {
        cli::complain(error);
        return 2;
    }
    session.format = *common::formatNamed(options.format);
    if (!session.readDisc()) {
        cli::complainNoDisc(session.drive);
        return 1;
    }
    session.setFolderByArtist();
    if (options.cddb.value_or(session.settings.cddbAutomatically)) {
        const DiscAnswer answer =
            lookUpDiscInOrder(session.drive.toc(), session.settings, discTextOf(session.drive.handle()));
        switch (answer.outcome) {
        case DiscAnswer::Outcome::Found:
            session.applyCddb(answer, session.drive.toc());
            break;
        case DiscAnswer::Outcome::NoRecord:
            session.applyNoRecord();
            break;
        case DiscAnswer::Outcome::Unreachable:
            // The rip goes on under the names the disc was read with.
            cli::complain(QStringLiteral("Could not reach the CDDB server: ") + answer.reason);
            break;
        case DiscAnswer::Outcome::EntryFailed:
            cli::complain(QStringLiteral("Error while getting DiskInfo! ") + answer.reason);
            break;
        }
    }

    std::set<int> wanted = *parseTrackList(options.tracks);
    const bool all = wanted.empty();
    // "all" is every audio track; a data track asked for by number is a mistake.
    for (TrackRow& row : session.rows) {
        const bool named = wanted.erase(row.number.toInt()) > 0;
        if (named && row.data) {
            cli::complain(QStringLiteral("Track %1 is a data track, not audio").arg(row.number.toInt()));
            return 2;
        }
        row.checked = !row.data && (all || named);
    }
    if (!wanted.empty()) {
        cli::complain(QStringLiteral("No track %1 on the disc").arg(*wanted.begin()));
        return 2;
    }

    if (options.out)
        session.folder = absoluteFolder(*options.out);
    if (!QDir().mkpath(session.folder)) {
        cli::complain(QStringLiteral("Cannot create the output folder ") + session.folder);
        return 1;
    }
    // As the rip command does: a fresh handle and TOC for the read.
    if (!session.drive.openAndReadToc()) {
        cli::complainNoDisc(session.drive);
        return 1;
    }

    RipJob job = session.ripJob();
    if (options.verify)
        job.checks.accurateRip = true;

    RipEngine engine;
    RipLoopOptions loopOptions;
    loopOptions.parallelJobs = options.jobs;
    // No pause between the Vorbis writer's blocks: "CPU Usage" spares the desktop while the
    // window rips; a command asks for the machine (and for --jobs cores of it).
    loopOptions.sink.oggPause = std::chrono::milliseconds(0);
    engine.setLoopOptions(loopOptions);
    QEventLoop loop;
    int status = 1;
    QObject::connect(&engine, &RipEngine::trackSaved, [](const QString& caption, const QString& path) {
        cli::printLine(QStringLiteral("Track ") + caption + QLatin1Char('\t') + QDir::toNativeSeparators(path));
        std::fflush(stdout); // a line per track as it is saved, also into a pipe
    });
    QObject::connect(&engine, &RipEngine::finished, &loop, [&](const RipResult& result) {
        switch (result.end) {
        case RipResult::End::Finished:
            status = 0;
            if (options.verify)
                for (const QString& line : ripVerdictLines(result))
                    cli::printLine(line);
            if (!result.logFailure.isEmpty())
                cli::complain(result.logFailure);
            break;
        case RipResult::End::Stopped:
            status = exitStopped;
            break;
        case RipResult::End::Failed:
            cli::complain(ripErrorText(result.error));
            status = 1;
            break;
        }
        loop.quit();
    });
    common::StopSignals stopSignals([&engine] { engine.stop(); });
    engine.begin(std::move(job));
    engine.Rip_now();
    loop.exec();
    return status;
}

} // namespace

// Rips the disc in a drive without a window: the same rows, names, folder, tags, playlist and
// settings as the window, one line per saved track on stdout.
HeadlessCommand ripCommand()
{
    return {
        QStringLiteral("--rip"),
        {QStringLiteral("  --rip [--drive D] [--format mp3|wav|ogg|flac] [--tracks LIST] [--out DIR] [--cddb|--no-cddb]"),
         QStringLiteral("        [--jobs N] [--verify]"),
         QStringLiteral("                         rip tracks of LIST (like 1,3-5; default all) of the disc in"),
         QStringLiteral("                         drive D into DIR (default: the folder the window derives"),
         QStringLiteral("                         from artist and album), named from CDDB unless --no-cddb"),
         QStringLiteral("                         (default: the cddb_automatically setting); exit 0 when every"),
         QStringLiteral("                         track was saved, 1 on failure, 130 when stopped by Ctrl+C;"),
         QStringLiteral("                         the disc is read in order while N tracks (default: one per"),
         QStringLiteral("                         core) are encoded at once, into the same files; --verify looks"),
         QStringLiteral("                         the rip up in AccurateRip and prints a line per track: its"),
         QStringLiteral("                         number, a tab and the verdict")},
        [](const QStringList& arguments) {
            QString error;
            const std::optional<RipOptions> options = parseOptions(arguments, error);
            if (!options) {
                cli::complain(error);
                return 2;
            }
            return rip(*options);
        }};
}

} // namespace ripper
