/*
 * Runs the "--burn" command: parses the arguments into options, reads an optional playlist, picks
 * a recorder, checks the image name and speed, and builds a compilation session before anything is
 * written. The writer is then set up from the saved settings and the options, and the write runs
 * inside a local event loop. While the loop runs, ProgressPrinter turns the writer's progress
 * signals into status lines. The complete, cancelled and error signals set the exit status and
 * quit the loop. After the writer is idle, the tray is handled according to that status.
 */
#include "burner/BurnerCommandLine.h"
#include "burner/BurnerSettings.h"
#include "burner/ByteNamedFiles.h"
#include "burner/CompilationFile.h"
#include "burner/CompilationSession.h"
#include "burner/CompilationTexts.h"
#include "burner/DiscChecks.h"
#include "burner/ImageName.h"
#include "burner/WriteTexts.h"
#include "cdwriter/ImageRecorder.h"
#include "cdwriter/TCDWriterXP.h"
#include "cdwriter/WriteGauges.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "common/StopSignals.h"

#include <QEventLoop>

namespace burner {

namespace {

// Options of one burn. Each optional stays empty when its option was not given, and files holds
// every argument no option took.
struct BurnOptions {
    std::optional<QString> playlist;
    QStringList files;
    bool mp3cd = false;
    std::optional<QString> recorder;
    std::optional<QString> speed;
    bool test = false;
    bool noCache = false;
    std::optional<QString> imageName;
};

// Options are taken out of the list first, so only file names should remain. Each later check runs
// only while error is still empty, so error keeps the first problem found. Returns nullopt
// whenever error ends up non-empty, whichever step set it.
std::optional<BurnOptions> parseOptions(QStringList arguments, QString& error)
{
    BurnOptions options;
    options.playlist = cli::takeOption(arguments, QStringLiteral("--playlist"), error);
    options.recorder = cli::takeOption(arguments, QStringLiteral("--recorder"), error);
    options.speed = cli::takeOption(arguments, QStringLiteral("--speed"), error);
    options.imageName = cli::takeOption(arguments, QStringLiteral("--image-name"), error);
    options.mp3cd = cli::takeFlag(arguments, QStringLiteral("--mp3cd"));
    options.test = cli::takeFlag(arguments, QStringLiteral("--test"));
    options.noCache = cli::takeFlag(arguments, QStringLiteral("--no-cache"));
    for (const QString& argument : arguments) {
        // A leftover "--" argument is reported but still appended to files; the error makes the
        // whole parse fail anyway.
        if (argument.startsWith(QLatin1String("--")) && error.isEmpty())
            error = QStringLiteral("Unknown argument: ") + argument;
        options.files << argument;
    }
    // A playlist and loose files exclude each other, and one of the two is required: "--playlist
    // a.m3u b.wav" fails, and so does giving neither.
    if (error.isEmpty() && options.playlist && !options.files.isEmpty())
        error = QStringLiteral("Give either --playlist FILE or audio files, not both");
    if (error.isEmpty() && !options.playlist && options.files.isEmpty())
        error = QStringLiteral("--burn needs --playlist FILE or audio files");
    if (error.isEmpty() && options.imageName && !isImageName(*options.imageName))
        error = QStringLiteral("Not a file name: ") + *options.imageName;
    if (!error.isEmpty())
        return std::nullopt;
    return options;
}

// Prints each status line once, with the gauges' percentages while a track is written.
class ProgressPrinter {
public:
    // Keeps a reference to the writer, so the writer must outlive the printer and its connections.
    ProgressPrinter(cdwriter::TCDWriterXP& writer, bool audioCd) : m_writer(writer), m_audioCd(audioCd) {}

    void connect(QObject* context)
    {
        using W = cdwriter::TCDWriterXP;
        QObject::connect(&m_writer, &W::OnPreparingToWrite, context, [this] {
            // The gauges are rebuilt on each prepare from the disc kind and the writer's audio
            // track count, so every run starts from fresh gauges.
            m_gauges = cdwriter::WriteGauges(m_audioCd ? cdwriter::WriteGauges::AudioCd : cdwriter::WriteGauges::DataCd,
                                             m_writer.GetAudioTrackCount());
            m_gauges.preparingToWrite();
            print(m_gauges.status());
        });
        // Caching only records the track's size; the status line follows with the next caching
        // status.
        QObject::connect(&m_writer, &W::OnCachingTrack, context,
                         [this](int track, int blocks) { m_gauges.cachingTrack(track, blocks); });
        QObject::connect(&m_writer, &W::OnCachingTrackStatus, context, [this](int cached) {
            m_gauges.cachingTrackStatus(cached);
            print(m_gauges.status());
        });
        QObject::connect(&m_writer, &W::OnTrackWriteStart, context, [this](int track, int blocks) {
            m_gauges.trackWriteStart(track, blocks);
            print(m_gauges.status());
        });
        QObject::connect(&m_writer, &W::OnTrackWriteStatus, context, [this](int track, int written, int) {
            m_gauges.trackWriteStatus(track, written);
            const int percent = m_gauges.trackPercent();
            // Audio CDs print track number, track percentage and total, e.g. "… track 3 40% total
            // 25%". Data CDs print one figure, the track percentage labelled as total.
            print(m_audioCd ? QStringLiteral("%1 track %2 %3% total %4%").arg(m_gauges.status()).arg(track).arg(percent).arg(m_gauges.totalPercent())
                            : QStringLiteral("%1 total %2%").arg(m_gauges.status()).arg(percent));
        });
        QObject::connect(&m_writer, &W::OnClosingTrack, context, [this](int track) {
            m_gauges.closingTrack(track);
            print(m_gauges.status());
        });
        QObject::connect(&m_writer, &W::OnClosingDisc, context, [this] {
            m_gauges.closingDisc();
            print(m_gauges.status());
        });
        // A track file error is only reported here; it does not quit the loop.
        QObject::connect(&m_writer, &W::OnTrackFileError, context,
                         [](int error, const QString& name) { cli::complain(fileErrorMessage(error, name)); });
    }

    // The run's last status lines.
    QString completeStatus()
    {
        // The final lines go straight to the caller rather than through print, so they are printed
        // even when equal to the last line.
        m_gauges.writingComplete();
        return m_gauges.status();
    }
    QString cancelledStatus()
    {
        m_gauges.writingCancelled();
        return m_gauges.status();
    }

private:
    void print(const QString& line)
    {
        // Skips a line equal to the previous one, so repeated status signals with unchanged
        // percentages print nothing.
        if (line == m_last)
            return;
        m_last = line;
        cli::printLine(line);
    }

    cdwriter::TCDWriterXP& m_writer;
    bool m_audioCd;
    QString m_last;
    cdwriter::WriteGauges m_gauges;
};

// Returns exitBadArguments for malformed input, exitRefused for refusals and failures, exitStopped
// after a signal stop, and exitDone after a finished write.
int burn(const QStringList& given)
{
    // The arguments follow the program name and "--burn"; names that are no UTF-8 get their
    // stand-ins, which live as long as the burn.
    ByteNamedFiles byteNames;
    const QStringList arguments = byteNames.openable(given, 2);
    QString error;
    const std::optional<BurnOptions> options = parseOptions(arguments, error);
    if (!options) {
        cli::complain(error);
        return exitBadArguments;
    }
    // A playlist that cannot be read is refused before any recorder is looked at.
    std::optional<QStringList> listed;
    if (options->playlist) {
        listed = readCompilationFile(*options->playlist, error);
        if (!listed) {
            cli::complain(error);
            return exitRefused;
        }
        // Listed paths go through the same conversion as command-line names, so both kinds open
        // the same way.
        for (QString& path : *listed)
            path = byteNames.openableListed(path);
    }

    cdwriter::TCDWriterXP writer;
    bool noRecorder = false;
    const int recorder = cli::selectRecorder(writer, options->recorder, error, noRecorder);
    if (recorder < 0) {
        cli::complain(error);
        // No recorder at all is a refusal; a recorder that was named but not found is a bad
        // argument.
        return noRecorder ? exitRefused : exitBadArguments;
    }
    const cdwriter::ImageRecorder* image = writer.imageRecorder();
    // The write goes to an image only when the selected device's drive letter equals the image
    // recorder's folder.
    const bool toImage = image && writer.GetDeviceDriveLetter(recorder) == image->folder();
    if (options->imageName && !toImage) {
        cli::complain(QStringLiteral("--image-name is for the image recorder only"));
        return exitBadArguments;
    }
    if (options->imageName) {
        // An image of that name stays as it is: the burn is refused, not made over it.
        if (imageNameTaken(image->folder(), *options->imageName)) {
            cli::complain(QStringLiteral("An image named %1 is already in %2").arg(*options->imageName, image->folder()));
            return exitRefused;
        }
        writer.SetImageName(*options->imageName);
    }
    if (options->speed) {
        QString wanted = *options->speed;
        // "8" and "8x" both become "8x" before being compared with the offered list; the message
        // still shows the text as given.
        if (!wanted.endsWith(QLatin1Char('x')))
            wanted += QLatin1Char('x');
        const QStringList offered = writeSpeeds(writer.GetMaxWriteSpeed());
        if (!offered.contains(wanted)) {
            cli::complain(QStringLiteral("Speed %1 is not offered by this recorder (%2)")
                              .arg(*options->speed, offered.join(QStringLiteral(", "))));
            return exitBadArguments;
        }
        // When speedOfEntry gives no positive speed, the writer keeps its own speed.
        if (const int speed = speedOfEntry(wanted); speed > 0)
            writer.SetWriteSpeed(speed);
    }

    CompilationSession session(writer);
    // With a playlist, the listed entries are used; otherwise the loose files are.
    if (!cli::buildCompilation(session, listed.value_or(options->files), options->playlist, options->mp3cd))
        return exitRefused;
    const bool audioCd = session.isAudioCd();
    if (const QString refusal = burnRefusal(writer, recorder, audioCd); !refusal.isEmpty()) {
        cli::complain(refusal);
        return exitRefused;
    }
    // Every file asked for goes on the disc, or nothing is written.
    if (!audioCd) {
        const QStringList leftOff = session.leftOffDataDisc();
        for (const QString& path : leftOff)
            cli::complain(QStringLiteral("Cannot go on an MP3 CD (MP3 files only): ") + path);
        if (!leftOff.isEmpty())
            return exitRefused;
    }

    BurnerSettings settings;
    try {
        settings = BurnerSettings::read(common::IniFile(common::settingsFilePath()));
    } catch (...) {
        // Unreadable settings leave the defaults, as in the window.
    }
    writer.SetTestWrite(options->test);
    // Caching needs the setting and no --no-cache; burn-proof needs the setting and drive support.
    writer.SetCacheAudioTracks(settings.cacheLocally && !options->noCache);
    writer.SetBurnProof(settings.burnProof && writer.IsBurnProofSupported());
    writer.SetWriteType(audioCd ? cdwriter::WriteTypeAudioCd : cdwriter::WriteTypeDataCd);
    writer.SetCloseDisc(true);
    writer.SetCloseSession(true);
    writer.SetDiscTitle(session.discTitle(options->imageName.value_or(QString())));

    QEventLoop loop;
    // Stays exitRefused unless a handler below sets another value.
    int status = exitRefused;
    bool stopped = false;
    ProgressPrinter printer(writer, audioCd);
    printer.connect(&loop);
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWritingComplete, &loop, [&] {
        cli::printLine(printer.completeStatus());
        status = exitDone;
        loop.quit();
    });
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWritingCancelled, &loop, [&] {
        cli::complain(printer.cancelledStatus());
        // A cancel counts as a stop only when the signal handler set the flag first; any other
        // cancel is a refusal.
        status = stopped ? exitStopped : exitRefused;
        loop.quit();
    });
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWriteError, &loop, [&](int write, int device) {
        cli::complain(writeErrorReport(write, device, writer.GetExtendedError()));
        status = exitRefused;
        loop.quit();
    });
    // The flag is set before CancelWrite, so the cancel handler sees it when the cancel arrives.
    common::StopSignals stop([&] {
        stopped = true;
        writer.CancelWrite();
    });

    // When the write cannot start, no signal will quit the loop, so the function returns before
    // entering it.
    if (!writer.WriteDisc()) {
        cli::complain(writeNotStartedMessage());
        return exitRefused;
    }
    loop.exec();
    // Waits for the writer's work to end before any tray command is sent.
    writer.WaitUntilIdle();

    // The tray as the burn window leaves it: a written disc comes out; after a test run or a
    // stop the disc goes back in.
    if (status == exitDone && !options->test) {
        writer.EjectDisc();
    } else if (status == exitDone || status == exitStopped) {
        writer.EjectDisc();
        writer.LoadDisc();
    }
    return status;
}

} // namespace

// Sets the disc kind and reports each file the session does not accept. Succeeds only when
// addFiles or load returns an empty list. With a playlist, its name is stored on the session
// before the listed files are loaded.
bool cli::buildCompilation(CompilationSession& session, const QStringList& files, const std::optional<QString>& playlist,
                           bool mp3cd)
{
    session.setDiscKind(mp3cd ? DiscKind::Mp3Cd : DiscKind::AudioCd);
    const auto named = [](const QString& path, bool accepted) {
        if (!accepted)
            complain(refusedFileMessage(path));
    };
    if (!playlist)
        return session.addFiles(files, named).isEmpty();
    session.playlistFileName = *playlist;
    return session.load(files, named).isEmpty();
}

// The command's name, its help lines and the handler run for it.
BurnerCommand burnCommand()
{
    return {QStringLiteral("--burn"),
            {QStringLiteral("  --burn (--playlist FILE | FILE...) [--mp3cd] [--recorder N] [--speed N]"),
             QStringLiteral("         [--test] [--no-cache] [--image-name NAME]"),
             QStringLiteral("                            write the files as an audio CD (or an MP3 data CD)")},
            burn};
}

} // namespace burner
