/*
 * Runs the audio editor without a window. --info prints a file's format, length and tags;
 * --convert saves a file in another encoding; --apply runs one effect and saves the result;
 * --wave-image draws the wave pane as a picture. Most runners remove the options they know, check
 * that just the file names are left, and return exitBadArguments for wrong input, exitFailed when
 * a file or the engine fails, and exitDone otherwise. commands() pairs each name with its help
 * lines and runner for the shared dispatcher. --wave-image alone is dispatched here first, because
 * it needs a GUI application object.
 */
#include "editor/EditorCommandLine.h"

#include "audioeditor/EditorEngine.h"
#include "audioeditor/effects/EditOps.h"
#include "audioeditor/effects/EffectCommand.h"
#include "audioeditor/formats/AudioFileOpener.h"
#include "audioeditor/formats/FileTags.h"
#include "audioeditor/view/WaveImage.h"
#include "common/CommandLine.h"
#include "common/ProgramPaths.h"
#include "editor/EditorSettings.h"

#include <QGuiApplication>

#include <QFile>

#include <vector>

namespace editor {

namespace {

using common::cli::complain;
using common::cli::printLine;
using common::cli::takeOption;

// Formats frames as minutes:seconds.milliseconds, truncating, and gives 0:00.000 for a
// non-positive rate. For example, 66150 frames at 44100 Hz are 1500 ms, printed 0:01.500; 2646000
// frames are 60000 ms, printed 1:00.000.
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
    // An absent option leaves value untouched and succeeds, so callers tell unset from given by
    // the optional.
    if (!text)
        return true;
    bool ok = false;
    // value is assigned even when parsing fails (toInt gives 0), but the false return stops the
    // caller from using it.
    value = text->toInt(&ok);
    if (!ok) {
        complain(QStringLiteral("%1 takes a whole number, not \"%2\".").arg(name, *text));
        return false;
    }
    return true;
}

// Prints the file's properties and its tags. The length comes from the reader, or is counted by
// decoding when the reader reports a negative length.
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
        // The loop stops at the first read that gives no frames or a negative count, so frames
        // holds what was decoded up to there.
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
    // Only non-empty fields are printed, in the order of the table above.
    for (const auto& [name, value] : fields)
        if (!value.isEmpty())
            printLine(QString::fromLatin1(name) + QStringLiteral(": ") + value);
    return exitDone;
}

// Applies the encoding options to the engine's FileFormat, opens the input, then sets MP3 or Ogg
// encoding from the output extension, filling unset values from the opened document, and saves.
int runConvert(const QStringList& given)
{
    QStringList arguments = given;
    std::optional<int> rate, channels, bits, bitrate, wmaProfile, voxRate;
    // The || chain stops at the first bad option, which has already complained.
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
    // After the options are removed, exactly the input and the output must remain; a leftover
    // starting with '-' is an unknown option.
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
        // pcm16, alaw and ulaw map to 1, 2 and 3; 0 marks an unknown name. Raw rate and channels
        // default to 44100 and 2, not to the document's values.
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
    // Zero passes on each value the user left out; for example, --bits 16 alone calls
    // ChooseWaveFormat(0, 0, 16).
    if ((rate || channels || bits) && !check(format.ChooseWaveFormat(rate.value_or(0), channels.value_or(0), bits.value_or(0))))
        return exitBadArguments;

    // The settings above are made before Open; the MP3 and Ogg ones come after it, because their
    // defaults use the opened document's rate and channels.
    if (!engine.Open(arguments[0])) {
        complain(engine.lastError());
        return exitFailed;
    }
    if (!engine.openWarning().isEmpty())
        complain(engine.openWarning());
    const int documentRate = engine.document()->state().sampleRate;
    // Channels are capped at two for the MP3 and Ogg defaults, so a 6-channel document is encoded
    // as stereo unless --channels is given.
    const int documentChannels = std::min(engine.document()->state().channelCount(), 2);
    // This is the text after the last dot, lower-cased. A name with no dot yields the whole name,
    // which matches neither mp3 nor ogg.
    const QString outExtension = arguments[1].section(u'.', -1).toLower();
    if (outExtension == u"mp3" && !check(format.SetMp3Format(rate.value_or(documentRate), bitrate.value_or(128),
                                                              channels.value_or(documentChannels))))
        return exitBadArguments;
    // The Ogg bitrate defaults to 0 when not given, unlike MP3's 128.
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

// Opens `path` into `engine`, saying why not; a warning (a file cut short) is told and the
// work goes on.
bool openInput(audioeditor::EditorEngine& engine, const QString& path)
{
    if (!engine.Open(path)) {
        complain(engine.lastError());
        return false;
    }
    if (!engine.openWarning().isEmpty())
        complain(engine.openWarning());
    return true;
}

// --apply EFFECT[:ARG,...] [--select START-END] IN OUT: the call the menus make, on the whole
// file or the frames START to END, saved as OUT (encoded as its extension says).
int runApply(const QStringList& given)
{
    QStringList arguments = given;
    QString error;
    // takeOption removes --select and its value from the list, leaving EFFECT, IN and OUT.
    const std::optional<QString> select = takeOption(arguments, QStringLiteral("--select"), error);
    if (!error.isEmpty()) {
        complain(error);
        return exitBadArguments;
    }
    // Only the two file names are tested for a leading '-'; the effect text comes first.
    if (arguments.size() != 3 || arguments[1].startsWith(u'-') || arguments[2].startsWith(u'-')) {
        complain(QStringLiteral("--apply takes EFFECT[:ARG,ARG...], an input and an output file."));
        return exitBadArguments;
    }
    namespace command = audioeditor::effects::EffectCommand;
    command::Call call;
    std::optional<audioeditor::FrameRange> range;
    // The effect text and the selection are parsed before any file is opened, so a syntax error
    // costs no decoding and counts as a bad argument.
    try {
        call = command::parseCall(arguments[0]);
        if (select)
            range = command::parseSelection(*select);
    } catch (const std::exception& e) {
        complain(QString::fromUtf8(e.what()));
        return exitBadArguments;
    }
    audioeditor::EditorEngine engine;
    if (!openInput(engine, arguments[1]))
        return exitFailed;
    try {
        // apply computes a new state from the open document without changing the engine; commit
        // then takes it along with the call's text.
        audioeditor::DocumentState next = command::apply(engine.document()->state(), call, range);
        if (!engine.commit(std::move(next), arguments[0])) {
            complain(engine.lastError());
            return exitFailed;
        }
    } catch (const audioeditor::EditOps::EditError& e) {
        // The call's own refusal (its arguments, a selection outside the file): a bad argument.
        complain(QString::fromUtf8(e.what()));
        return exitBadArguments;
    } catch (const std::exception& e) {
        complain(QString::fromUtf8(e.what()));
        return exitFailed;
    }
    if (!engine.Save(arguments[2])) {
        complain(engine.lastError());
        return exitFailed;
    }
    printLine(QStringLiteral("Written: %1 (%2)").arg(arguments[2], engine.FileInfo().Description));
    return exitDone;
}

// --wave-image IN OUT [--size WxH] [--spectral] [--start S --end E]: the wave pane's picture
// of a file, as PNG or BMP by OUT's name.
int runWaveImage(const QStringList& given)
{
    QStringList arguments = given;
    QString error;
    const std::optional<QString> size = takeOption(arguments, QStringLiteral("--size"), error);
    std::optional<int> start, end;
    // A bad --size value is complained about here; takeNumber complains for itself, so each
    // failure is reported once.
    if (!error.isEmpty() || !takeNumber(arguments, QStringLiteral("--start"), start)
        || !takeNumber(arguments, QStringLiteral("--end"), end)) {
        if (!error.isEmpty())
            complain(error);
        return exitBadArguments;
    }
    // --spectral is a bare flag, and removeAll drops every copy of it.
    const bool spectral = arguments.removeAll(QStringLiteral("--spectral")) > 0;
    if (arguments.size() != 2 || arguments[0].startsWith(u'-') || arguments[1].startsWith(u'-')) {
        complain(QStringLiteral("--wave-image takes an input and an output file (and the options of --help)."));
        return exitBadArguments;
    }
    QSize picture(1800, 280);
    if (size) {
        const QStringList parts = size->split(u'x');
        bool okWidth = false, okHeight = false;
        // Both sides must parse: a missing 'x' or extra parts leave the flags false. For example,
        // "640x" fails, while "640x480" gives 640 by 480.
        if (parts.size() == 2)
            picture = QSize(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight));
        if (!okWidth || !okHeight || picture.width() < 16 || picture.height() < 16 || picture.width() > 20000
            || picture.height() > 20000) {
            complain(QStringLiteral("--size is WIDTHxHEIGHT, each from 16 to 20000, not \"%1\".").arg(*size));
            return exitBadArguments;
        }
    }
    // --start and --end must come together; for example, --start 100 --end 100 is refused because
    // END must exceed START.
    if (start.has_value() != end.has_value() || (start && (*start < 0 || *end <= *start))) {
        complain(QStringLiteral("--start and --end go together, with 0 \u2264 START < END."));
        return exitBadArguments;
    }
    audioeditor::EditorEngine engine;
    if (!openInput(engine, arguments[0]))
        return exitFailed;
    const audioeditor::DocumentState& state = engine.document()->state();
    audioeditor::FrameRange range;
    if (start) {
        // The end is clipped to the document length; for example, 0-1000000 on a 44100-frame file
        // draws frames 0 to 44100, and a start at or past the end leaves an empty range, refused
        // below.
        range = {*start, std::min<std::int64_t>(*end, state.length())};
        if (range.start >= range.end) {
            complain(QStringLiteral("The range %1-%2 lies outside the file's %3 samples.").arg(*start).arg(*end).arg(state.length()));
            return exitBadArguments;
        }
    }
    // The colours and scales the window stores, so a picture looks like the window.
    const audioeditor::ViewStyle style = EditorSettings(common::settingsFilePath()).viewStyle();
    if (!audioeditor::WaveImage::writePicture(state, picture, range, style, spectral, arguments[1], &error)) {
        complain(error);
        return exitFailed;
    }
    printLine(QStringLiteral("Written: %1").arg(arguments[1]));
    return exitDone;
}

// Each entry holds the option name, its help lines and its runner. commandLineHelp and the
// dispatcher both read this one list, so each command's help text stays next to its runner.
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
        {QStringLiteral("--apply"),
         {QStringLiteral("  --apply EFFECT[:ARG,...] [--select START-END] IN OUT"),
          QStringLiteral("                          run an effect (Amplify:150, LowPass:882,100, ...) on IN, or on its"),
          QStringLiteral("                          sample frames START to END, and save the result as OUT")},
         runApply},
        {QStringLiteral("--wave-image"),
         {QStringLiteral("  --wave-image IN OUT [--size WxH] [--spectral] [--start S --end E]"),
          QStringLiteral("                          the wave pane's picture of IN (or of frames S to E) as PNG or BMP")},
         runWaveImage},
    };
}

} // namespace

QStringList commandLineHelp()
{
    return common::commandLineHelp(commands());
}

std::optional<int> runCommandLine(int argc, char** argv)
{
    // Only argv[1] is tested, so --wave-image must be the first argument; every other command goes
    // to the shared dispatcher.
    if (argc >= 2 && qstrcmp(argv[1], "--wave-image") == 0) {
        // The picture's scales carry text, which needs a GUI application object; it never
        // needs a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform variable is set before QGuiApplication is constructed, since the platform
        // plugin is chosen during construction.
        QGuiApplication app(argc, argv);
        try {
            // mid(2) drops the program name and --wave-image, leaving only the runner's own
            // arguments.
            return runWaveImage(QCoreApplication::arguments().mid(2));
        } catch (const std::exception& e) {
            complain(QString::fromLocal8Bit(e.what()));
            return exitFailed;
        }
    }
    // exitFailed is handed to the shared dispatcher for it to use when a command fails.
    return common::runCommandLine(commands(), argc, argv, exitFailed);
}

} // namespace editor
