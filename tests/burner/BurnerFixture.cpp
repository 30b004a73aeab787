/*
 * Builds a burner test's inputs and program state. WAV files get a hand-made 44-byte PCM header
 * and then either a 440 Hz tone or a sparse hole. MP3 files are copied from a per-length cache of
 * encoded tone and then tagged. The constructor overrides the recorder-directory environment
 * variable, and the destructor drops the windows before restoring it, so no window ever sees a
 * recorder. windows() creates the program's windows on first use, and rows() reads the main track
 * list back as text.
 */
#include "BurnerFixture.h"

#include "burner/CompilationListView.h"
#include "mp3enc/Mp3Settings.h"
#include "mp3enc/WavToMp3.h"
#include "support/TempSettings.h"
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include <QFile>
#include <QTreeWidget>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace burnertest {

namespace {

// One CD audio block is 588 stereo 16-bit frames of 4 bytes, so 75 blocks are exactly one second
// at 44100 Hz (75 × 2352 = 176400 = 44100 × 4).
constexpr int bytesPerBlock = 2352;

// The RIFF size is 36 + dataBytes, the whole file minus its 8-byte RIFF prefix. The fmt chunk is
// 16 bytes: PCM format 1, 2 channels, 44100 Hz, 176400 bytes per second, block align 4, 16 bits.
// Both sizes are cast to 32 bits.
QByteArray wavHeader(qint64 dataBytes)
{
    QByteArray h(44, '\0');
    auto* p = reinterpret_cast<uchar*>(h.data());
    memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(quint32(36 + dataBytes), p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(2, p + 22);
    qToLittleEndian<quint32>(44100, p + 24);
    qToLittleEndian<quint32>(44100 * 4, p + 28);
    qToLittleEndian<quint16>(4, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(dataBytes), p + 40);
    return h;
}

// Samples interleave left and right. i / 2 is the frame index, so both channels get the same
// value. For example, 8 bytes give samples for frames 0, 0, 1, 1. An odd trailing byte stays zero.
QByteArray tone(qint64 bytes)
{
    QByteArray pcm(bytes, '\0');
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (qint64 i = 0; i < bytes / 2; ++i)
        s[i] = qint16(8000 * std::sin(double(i / 2) * 2 * M_PI * 440 / 44100));
    return pcm;
}

// One encoded second of tone per length, made once per test run.
QString encodedMp3(int seconds)
{
    // The function-static directory lasts until the program exits, so each length is encoded at
    // most once per run. Later calls only find the file and return its path. A failed encode is a
    // non-fatal expectation, and the path is still returned.
    static QTemporaryDir cache;
    const QString mp3 = cache.filePath(QStringLiteral("%1.mp3").arg(seconds));
    if (!QFile::exists(mp3)) {
        const QString wav = cache.filePath(QStringLiteral("%1.wav").arg(seconds));
        // The header and the tone both get seconds × 176400 bytes; for example, 2 seconds give
        // 352800 data bytes.
        testsupport::writeFile(wav, wavHeader(qint64(seconds) * 44100 * 4) + tone(qint64(seconds) * 44100 * 4));
        const auto result = mp3enc::encodeWavToMp3(wav, mp3, mp3enc::configFor({}));
        EXPECT_EQ(result.outcome, mp3enc::EncodeOutcome::Finished) << result.message.toStdString();
    }
    return mp3;
}

} // namespace

// The previous value is kept, possibly empty, so the destructor can put it back.
BurnerFixture::BurnerFixture()
    : m_previousRecorderDir(qgetenv("ORVANE_IMAGE_RECORDER_DIR"))
{
    qputenv("ORVANE_IMAGE_RECORDER_DIR", "none");
}

BurnerFixture::~BurnerFixture()
{
    // The windows are destroyed first, while "none" is still in force, and only then is the
    // variable restored.
    m_windows.reset();
    qputenv("ORVANE_IMAGE_RECORDER_DIR", m_previousRecorderDir);
}

QString BurnerFixture::wav(const QString& name, int blocks, bool sparse) const
{
    const QString file = path(name);
    // For example, 75 blocks give 176400 bytes, one second of audio.
    const qint64 dataBytes = qint64(blocks) * bytesPerBlock;
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(wavHeader(dataBytes));
    // Resizing extends the file with zeros without writing them, so disc-length files cost little
    // time.
    if (sparse)
        out.resize(44 + dataBytes);
    else
        out.write(tone(dataBytes));
    return file;
}

QString BurnerFixture::mp3(const QString& name, int seconds, const Tags& tags) const
{
    const QString file = path(name);
    // QFile::copy does not overwrite an existing file, so any earlier file of this name is removed
    // first.
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(encodedMp3(seconds), file));
    // Owner write is set so the tag writers below can open the copy.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // Each tag is written only when one of its two fields is non-empty. A file can get both tags,
    // ID3v2 first.
    if (!tags.v2Title.isEmpty() || !tags.v2Artist.isEmpty()) {
        TID3v2 v2;
        v2.setTitle(tags.v2Title);
        v2.setArtist(tags.v2Artist);
        EXPECT_TRUE(v2.SaveToFile(file));
    }
    if (!tags.v1Title.isEmpty() || !tags.v1Artist.isEmpty()) {
        TID3v1 v1;
        v1.setTitle(tags.v1Title);
        v1.setArtist(tags.v1Artist);
        EXPECT_TRUE(v1.SaveToFile(file));
    }
    return file;
}

burner::BurnerWindows& BurnerFixture::windows()
{
    // After closeWindows() has reset the pointer, the next call builds a fresh set of windows.
    if (!m_windows)
        m_windows = std::make_unique<burner::BurnerWindows>();
    return *m_windows;
}

QStringList BurnerFixture::rows()
{
    QStringList out;
    // Columns 0 to 3 are joined with '|', for example "01|one.wav|00:01:00|<full path>".
    QTreeWidget* list = main().lvwAudioTracks;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace burnertest
