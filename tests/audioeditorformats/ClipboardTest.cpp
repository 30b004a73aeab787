// The system clipboard: our own copy pastes back without loss, other programs' WAV data and
// copied files paste, an empty clipboard says so.

#include "audioeditor/EditorEngine.h"
#include "audioeditor/clipboard/EditorClipboard.h"
#include "audioeditor/document/DocumentBuilder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace audioeditor;

namespace {

// Reads `count` frames of one channel as floats, starting at frame `start`, from the engine's
// current document state. The channel index is not checked, so it must name an existing channel,
// and `count` must not be negative.
std::vector<float> samples(const EditorEngine& engine, int channel, std::int64_t start, std::int64_t count)
{
    std::vector<float> out(static_cast<std::size_t>(count));
    engine.document()->state().channels[std::size_t(channel)].read(start, count, out.data());
    return out;
}

// A document of `frames` frames of a ramp pattern; float documents hold values no 16-bit
// sample has, so a lossy round trip shows.
void makeDocument(EditorEngine& engine, SampleFormat format, std::int64_t frames)
{
    auto store = engine.newStore();
    DocumentBuilder builder(store, 44100, 2, format);
    if (format == SampleFormat::Int16) {
        // Interleaved stereo ramp: sample i is (i*37 mod 60000) - 30000, so values run from -30000
        // to 29999. For example, i = 1 gives -29963.
        std::vector<std::int16_t> pcm(std::size_t(frames) * 2);
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = std::int16_t(int(i * 37) % 60000 - 30000);
        builder.appendInt16(pcm.data(), frames);
    } else {
        std::vector<float> pcm(std::size_t(frames) * 2);
        // The same ramp divided by 30000.123 gives floats that fall between 16-bit steps. A copy
        // that passed through 16-bit would change them and fail the exact comparison.
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = float(int(i * 37) % 60000 - 30000) / 30000.123f;
        builder.appendFloat(pcm.data(), frames);
    }
    // An empty file name leaves the adopted document without a path.
    engine.adopt(builder.finish(), QString());
}

TEST(EditorClipboard, OurOwnCopyPastesBackWithoutLoss)
{
    // Both storage formats must survive the clipboard round trip exactly.
    for (SampleFormat format : {SampleFormat::Int16, SampleFormat::Float32}) {
        SCOPED_TRACE(int(format));
        QTemporaryDir dir;
        EditorEngine engine;
        engine.setTempDirectory(dir.path());
        makeDocument(engine, format, 100000);
        EditorClipboard clipboard(engine);
        // Frames 1000 up to 21000 make 20000 frames, the same span read from channel 1 on the next
        // line.
        engine.position().setSelection(1000, 21000);
        const std::vector<float> copied = samples(engine, 1, 1000, 20000);
        ASSERT_TRUE(clipboard.CopyToClipboard()) << engine.lastError().toStdString();
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("audio/wav")));

        // An empty selection at frame 0 makes the paste an insertion, so the length grows from
        // 100000 to 120000.
        engine.position().setSelection(0, 0);
        ASSERT_TRUE(clipboard.PasteFromClipboard()) << engine.lastError().toStdString();
        EXPECT_EQ(engine.document()->state().length(), 120000);
        EXPECT_EQ(samples(engine, 1, 0, 20000), copied);
    }
}

TEST(EditorClipboard, CopiedFilesPasteAndAnEmptyClipboardSaysSo)
{
    QTemporaryDir dir;
    EditorEngine engine;
    engine.setTempDirectory(dir.path());
    makeDocument(engine, SampleFormat::Int16, 44100);
    ASSERT_TRUE(engine.Save(dir.filePath(QStringLiteral("copied.wav"))));
    EditorClipboard clipboard(engine);

    // QClipboard takes ownership of the QMimeData it is given, so this object is not deleted here.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("copied.wav")))});
    QGuiApplication::clipboard()->setMimeData(files);
    ASSERT_TRUE(clipboard.PasteFromClipboard()) << engine.lastError().toStdString();
    // The saved file's 44100 frames are added to the document's 44100, giving 88200.
    EXPECT_EQ(engine.document()->state().length(), 88200);

    auto* text = new QMimeData;
    text->setText(QStringLiteral("not audio"));
    // Text alone is not audio, so the paste must fail with kNoAudioText and leave the length at
    // 88200.
    QGuiApplication::clipboard()->setMimeData(text);
    EXPECT_FALSE(clipboard.PasteFromClipboard());
    EXPECT_EQ(engine.lastError(), QString::fromUtf8(EditorClipboard::kNoAudioText));
    EXPECT_EQ(engine.document()->state().length(), 88200);
}

} // namespace
