#include "burner/BurnerCommandLine.h"
#include "burner/BurnerSettings.h"
#include "burner/DiscChecks.h"
#include "burner/ImageName.h"
#include "burner/WriteTexts.h"
#include "cdwriter/ImageRecorder.h"
#include "cdwriter/TCDWriterXP.h"
#include "common/IniFile.h"
#include "common/ProgramPaths.h"
#include "common/StopSignals.h"
#include "playlists/PlaylistReader.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace burner {

namespace {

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
        if (argument.startsWith(QLatin1String("--")) && error.isEmpty())
            error = QStringLiteral("Unknown argument: ") + argument;
        options.files << argument;
    }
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

// The files a playlist names; nothing (with `error`) when it cannot be read or is no playlist.
std::optional<QStringList> playlistFiles(const QString& fileName, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open the file %1.\n%2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    const playlists::PlaylistReadResult read = playlists::readPlaylist(file.readAll(), QFileInfo(fileName).absolutePath());
    if (read.paths.isEmpty() && read.errorLine > 0) {
        error = QStringLiteral("%1 is not a playlist (line %2: %3).").arg(fileName).arg(read.errorLine).arg(read.error);
        return std::nullopt;
    }
    return read.paths;
}

// The compilation as the main window builds it: every file the control takes joins the audio
// track list, MP3 files the data disc too. False when a file was refused (each one is named):
// a script gets no disc that lacks a file it asked for.
bool addFiles(cdwriter::TCDWriterXP& writer, const QStringList& files)
{
    bool all = true;
    for (const QString& path : files) {
        const QString full = QFileInfo(path).absoluteFilePath();
        if (!writer.InsertAudioTrack(full, writer.GetAudioTrackCount() + 1)) {
            cli::complain(QStringLiteral("Invalid Audio Format...High quality .wav and .mp3 files only!") + QStringLiteral(" (")
                          + path + QLatin1Char(')'));
            all = false;
            continue;
        }
        if (QFileInfo(full).suffix().toLower() == QLatin1String("mp3"))
            writer.AddISOFile(QFileInfo(full).fileName(), full);
    }
    return all;
}

// Prints each status line once, with the gauges' percentages while a track is written.
class ProgressPrinter {
public:
    ProgressPrinter(cdwriter::TCDWriterXP& writer, bool audioCd) : m_writer(writer), m_audioCd(audioCd) {}

    void connect(QObject* context)
    {
        using W = cdwriter::TCDWriterXP;
        QObject::connect(&m_writer, &W::OnPreparingToWrite, context, [this] { print(preparingStatus()); });
        QObject::connect(&m_writer, &W::OnCachingTrack, context, [this](int track, int blocks) {
            m_cachingTrack = track;
            m_blocksToCache = blocks;
        });
        QObject::connect(&m_writer, &W::OnCachingTrackStatus, context, [this](int cached) {
            const int percent = m_blocksToCache > 0 ? int(qint64(cached) * 100 / m_blocksToCache) : 100;
            print(cachingStatus(m_audioCd, m_cachingTrack, percent));
        });
        QObject::connect(&m_writer, &W::OnTrackWriteStart, context, [this](int track, int blocks) {
            m_blocksToWrite = blocks;
            print(trackStartStatus(m_audioCd, track));
        });
        QObject::connect(&m_writer, &W::OnTrackWriteStatus, context, [this](int track, int written, int) {
            const int percent =
                std::clamp(m_blocksToWrite > 0 ? int(qint64(written) * 100 / m_blocksToWrite) : 100, 0, 100);
            const int tracks = std::max(m_writer.GetAudioTrackCount(), 1);
            const int total = std::clamp(((track - 1) * 100 + percent) / tracks, 0, 100);
            print(m_audioCd ? QStringLiteral("%1 track %2 %3% total %4%").arg(trackWriteStatus(true, track)).arg(track).arg(percent).arg(total)
                            : QStringLiteral("%1 total %2%").arg(trackWriteStatus(false, track)).arg(percent));
        });
        QObject::connect(&m_writer, &W::OnClosingTrack, context,
                         [this](int track) { print(closingTrackStatus(m_audioCd, track)); });
        QObject::connect(&m_writer, &W::OnClosingDisc, context, [this] { print(closingDiscStatus()); });
        QObject::connect(&m_writer, &W::OnTrackFileError, context,
                         [](int error, const QString& name) { cli::complain(fileErrorMessage(error, name)); });
    }

private:
    void print(const QString& line)
    {
        if (line == m_last)
            return;
        m_last = line;
        cli::printLine(line);
    }

    cdwriter::TCDWriterXP& m_writer;
    bool m_audioCd;
    QString m_last;
    int m_cachingTrack = 0;
    int m_blocksToCache = 0;
    int m_blocksToWrite = 0;
};

int burn(const QStringList& arguments)
{
    QString error;
    const std::optional<BurnOptions> options = parseOptions(arguments, error);
    if (!options) {
        cli::complain(error);
        return exitBadArguments;
    }
    QStringList files = options->files;
    if (options->playlist) {
        const std::optional<QStringList> named = playlistFiles(*options->playlist, error);
        if (!named) {
            cli::complain(error);
            return exitRefused;
        }
        files = *named;
    }

    cdwriter::TCDWriterXP writer;
    bool noRecorder = false;
    const int recorder = cli::selectRecorder(writer, options->recorder, error, noRecorder);
    if (recorder < 0) {
        cli::complain(error);
        return noRecorder ? exitRefused : exitBadArguments;
    }
    const cdwriter::ImageRecorder* image = writer.imageRecorder();
    const bool toImage = image && writer.GetDeviceDriveLetter(recorder) == image->folder();
    if (options->imageName && !toImage) {
        cli::complain(QStringLiteral("--image-name is for the image recorder only"));
        return exitBadArguments;
    }
    if (options->speed) {
        QString wanted = *options->speed;
        if (!wanted.endsWith(QLatin1Char('x')))
            wanted += QLatin1Char('x');
        const QStringList offered = writeSpeeds(writer.GetMaxWriteSpeed());
        if (!offered.contains(wanted)) {
            cli::complain(QStringLiteral("Speed %1 is not offered by this recorder (%2)")
                              .arg(*options->speed, offered.join(QStringLiteral(", "))));
            return exitBadArguments;
        }
        if (const int speed = speedOfEntry(wanted); speed > 0)
            writer.SetWriteSpeed(speed);
    }

    if (!addFiles(writer, files))
        return exitRefused;
    const bool audioCd = !options->mp3cd;
    if (const QString refusal = burnRefusal(writer, recorder, audioCd); !refusal.isEmpty()) {
        cli::complain(refusal);
        return exitRefused;
    }

    BurnerSettings settings;
    try {
        settings = BurnerSettings::read(common::IniFile(common::settingsFilePath()));
    } catch (...) {
        // Unreadable settings leave the defaults, as in the window.
    }
    writer.SetTestWrite(options->test);
    writer.SetCacheAudioTracks(settings.cacheLocally && !options->noCache);
    writer.SetBurnProof(settings.burnProof && writer.IsBurnProofSupported());
    writer.SetWriteType(audioCd ? 0 : 1);
    writer.SetCloseDisc(true);
    writer.SetCloseSession(true);

    QEventLoop loop;
    int status = exitRefused;
    bool stopped = false;
    ProgressPrinter printer(writer, audioCd);
    printer.connect(&loop);
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWritingComplete, &loop, [&] {
        cli::printLine(writingCompleteStatus());
        status = exitDone;
        loop.quit();
    });
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWritingCancelled, &loop, [&] {
        cli::complain(writingCancelledStatus());
        status = stopped ? exitStopped : exitRefused;
        loop.quit();
    });
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWriteError, &loop, [&](int write, int device) {
        cli::complain(writeErrorMessage(write, device, writer.GetExtendedError()));
        status = exitRefused;
        loop.quit();
    });
    common::StopSignals stop([&] {
        stopped = true;
        writer.CancelWrite();
    });

    const QStringList imagesBefore = toImage ? imagesIn(image->folder()) : QStringList();
    if (!writer.WriteDisc()) {
        cli::complain(writeNotStartedMessage());
        return exitRefused;
    }
    loop.exec();
    writer.WaitUntilIdle();

    if (status == exitDone && options->imageName && !options->test
        && !renameNewImage(image->folder(), imagesBefore, *options->imageName, error)) {
        cli::complain(error);
        return exitRefused;
    }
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

BurnerCommand burnCommand()
{
    return {QStringLiteral("--burn"),
            {QStringLiteral("  --burn (--playlist FILE | FILE...) [--mp3cd] [--recorder N] [--speed N]"),
             QStringLiteral("         [--test] [--no-cache] [--image-name NAME]"),
             QStringLiteral("                            write the files as an audio CD (or an MP3 data CD)")},
            burn};
}

} // namespace burner
