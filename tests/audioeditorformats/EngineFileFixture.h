#pragma once

// An editing engine with its scratch files in a temporary folder, for the tests of the editor's
// files: a generated tone as the document, its samples read back, a file's bytes, and the
// temporary files a save leaves behind.

#include "audioeditor/EditorEngine.h"
#include "audioeditor/document/DocumentBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace editortest {

using namespace audioeditor;

struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    EditorEngine engine;

    void SetUp() override { engine.setTempDirectory(dir.path()); }

    QString file(const QString& name) const { return dir.filePath(name); }

    // A 16-bit document of `frames` frames: a 440 Hz tone, the right channel at half level.
    void makeTone(int rate, int channels, std::int64_t frames)
    {
        auto store = engine.newStore();
        ASSERT_TRUE(store);
        DocumentBuilder builder(store, rate, channels, SampleFormat::Int16);
        std::vector<std::int16_t> pcm(std::size_t(frames) * channels);
        for (std::int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                pcm[std::size_t(i * channels + c)] =
                    std::int16_t(std::lround(12000.0 / (c + 1) * std::sin(2 * M_PI * 440.0 * double(i) / rate)));
        builder.appendInt16(pcm.data(), frames);
        engine.adopt(builder.finish(), QString());
    }

    std::vector<float> channel(int c, std::int64_t start, std::int64_t count) const
    {
        std::vector<float> out(static_cast<std::size_t>(count));
        engine.document()->state().channels[std::size_t(c)].read(start, count, out.data());
        return out;
    }

    QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The files in the folder besides the scratch files (a left-over temporary file shows here).
    QStringList visibleAndHidden() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    }
};

} // namespace editortest
