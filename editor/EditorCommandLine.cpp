#include "editor/EditorCommandLine.h"

#include "audioeditor/EditorEngine.h"
#include "audioeditor/formats/AudioFileOpener.h"
#include "audioeditor/formats/FileTags.h"
#include "common/CommandLine.h"

#include <QFile>

#include <vector>

namespace editor {

namespace {

using common::cli::complain;
using common::cli::printLine;
using common::cli::takeOption;

QString timeText(std::int64_t frames, int rate)
{
    const std::int64_t ms = rate > 0 ? frames * 1000 / rate : 0;
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg((ms % 60000) / 1000, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Reads "--name N" as a whole number; false (and a complaint) when it is there but no number.
bool takeNumber(QStringList& arguments, const QString& name, std::optional<int>& value)
{
    QString error;
    const std::optional<QString> text = takeOption(arguments, name, error);
    if (!error.isEmpty()) {
        complain(error);
        return false;
    }
    if (!text)
        return true;
    bool ok = false;
    value = text->toInt(&ok);
    if (!ok) {
        complain(QStringLiteral("%1 takes a whole number, not \"%2\".").arg(name, *text));
        return false;
    }
    return true;
}

int runInfo(const QStringList& given)
{
    if (given.size() != 1) {
        complain(QStringLiteral("--info takes one file."));
        return exitBadArguments;
    }
    const QString path = given.front();
    audioeditor::formats::FileFormat format;
    QString error;
    auto reader = audioeditor::formats::openForEditor(path, format, error);
    if (!reader) {
        complain(error);
        return exitFailed;
    }
    std::int64_t frames = reader->lengthFrames();
    if (frames < 0) {
        // The decoder does not know in advance: count by decoding.
        std::vector<float> chunk(std::size_t(4096) * reader->channels());
        frames = 0;
        for (std::int64_t n; (n = reader->read(chunk.data(), 4096)) > 0;)
            frames += n;
    }
    const audioeditor::formats::FileInfo info = audioeditor::formats::readFileInfo(path, *reader);
    printLine(QStringLiteral("File: ") + path);
    printLine(QStringLiteral("Format: ") + info.Description);
    printLine(QStringLiteral("Sample rate: %1").arg(reader->sampleRate()));
    printLine(QStringLiteral("Channels: %1").arg(reader->channels()));
    printLine(QStringLiteral("Length: %1 (%2 samples)").arg(timeText(frames, int(reader->sampleRate()))).arg(frames));
    const std::pair<const char*, QString> fields[] = {
        {"Title", info.Title},
        {"Artist", info.Artist},
        {"Album", info.Album},
        {"Genre", audioeditor::formats::GenreName(info.Genre)},
        {"Copyright", info.Copyright},
        {"Year", info.Year ? QString::number(info.Year) : QString()},
        {"Track", info.Track ? QString::number(info.Track) : QString()},
        {"URL", info.URL},
        {"Composer", info.Composer},
        {"EncodedBy", info.EncodedBy},
        {"Comment", info.Comment},
    };
    for (const auto& [name, value] : fields)
        if (!value.isEmpty())
            printLine(QString::fromLatin1(name) + QStringLiteral(": ") + value);
    return exitDone;
}

int runConvert(const QStringList& given)
{
    QStringList arguments = given;
    std::optional<int> rate, channels, bits, bitrate, wmaProfile, voxRate;
    if (!takeNumber(arguments, QStringLiteral("--rate"), rate) || !takeNumber(arguments, QStringLiteral("--channels"), channels)
        || !takeNumber(arguments, QStringLiteral("--bits"), bits) || !takeNumber(arguments, QStringLiteral("--bitrate"), bitrate)
        || !takeNumber(arguments, QStringLiteral("--wma-profile"), wmaProfile)
        || !takeNumber(arguments, QStringLiteral("--vox-rate"), voxRate))
        return exitBadArguments;
    QString error;
    const std::optional<QString> raw = takeOption(arguments, QStringLiteral("--raw"), error);
    if (!error.isEmpty()) {
        complain(error);
        return exitBadArguments;
    }
    if (arguments.size() != 2 || arguments[0].startsWith(u'-') || arguments[1].startsWith(u'-')) {
        complain(QStringLiteral("--convert takes an input and an output file (and the options of --help)."));
        return exitBadArguments;
    }

    audioeditor::EditorEngine engine;
    audioeditor::formats::FileFormat& format = engine.FileFormat();
    // Each setting is checked as the dialogs' values are; a refused one is a bad argument.
    const auto check = [&format](bool accepted) {
        if (!accepted)
            complain(format.lastError());
        return accepted;
    };
    if (raw) {
        const int compression = *raw == u"pcm16" ? 1 : *raw == u"alaw" ? 2 : *raw == u"ulaw" ? 3 : 0;
        if (compression == 0) {
            complain(QStringLiteral("--raw is pcm16, alaw or ulaw, not \"%1\".").arg(*raw));
            return exitBadArguments;
        }
        if (!check(format.SetRawFormat(compression, rate.value_or(44100), channels.value_or(2))))
            return exitBadArguments;
    }
    if (voxRate && !check(format.SetVoxRate(*voxRate)))
        return exitBadArguments;
    if (wmaProfile && !check(format.SetWmaProfile(*wmaProfile)))
        return exitBadArguments;
    if ((rate || channels || bits) && !check(format.ChooseWaveFormat(rate.value_or(0), channels.value_or(0), bits.value_or(0))))
        return exitBadArguments;

    if (!engine.Open(arguments[0])) {
        complain(engine.lastError());
        return exitFailed;
    }
    if (!engine.openWarning().isEmpty())
        complain(engine.openWarning());
    const int documentRate = engine.document()->state().sampleRate;
    const int documentChannels = std::min(engine.document()->state().channelCount(), 2);
    const QString outExtension = arguments[1].section(u'.', -1).toLower();
    if (outExtension == u"mp3" && !check(format.SetMp3Format(rate.value_or(documentRate), bitrate.value_or(128),
                                                              channels.value_or(documentChannels))))
        return exitBadArguments;
    if (outExtension == u"ogg" && !check(format.SetOggFormat(rate.value_or(documentRate), channels.value_or(documentChannels),
                                                              bitrate.value_or(0))))
        return exitBadArguments;
    if (!engine.Save(arguments[1])) {
        complain(engine.lastError());
        return exitFailed;
    }
    printLine(QStringLiteral("Written: %1 (%2)").arg(arguments[1], engine.FileInfo().Description));
    return exitDone;
}

std::vector<common::Command> commands()
{
    return {
        {QStringLiteral("--info"),
         {QStringLiteral("  --info FILE             format, rate, channels, length and tags of an audio file")},
         runInfo},
        {QStringLiteral("--convert"),
         {QStringLiteral("  --convert IN OUT        save IN as OUT, encoded as OUT's extension says; options:"),
          QStringLiteral("      [--rate N] [--channels N] [--bits 8|16|24|32] [--bitrate KBPS]"),
          QStringLiteral("      [--wma-profile 1-51] [--raw pcm16|alaw|ulaw] [--vox-rate N]")},
         runConvert},
    };
}

} // namespace

QStringList commandLineHelp()
{
    return common::commandLineHelp(commands());
}

std::optional<int> runCommandLine(int argc, char** argv)
{
    return common::runCommandLine(commands(), argc, argv, exitFailed);
}

} // namespace editor
