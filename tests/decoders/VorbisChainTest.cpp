// Chained Ogg Vorbis: links of other rates and channel counts play at their own speed, in the
// format of the first link.

#include "DecoderFixtures.h"

#include "decoders/VorbisReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace decodertest;

namespace {

// A stereo 440 Hz second at 44.1 kHz, a mono 660 Hz second at 22.05 kHz, a stereo 880 Hz
// second at 48 kHz, one after the other in one file.
QString makeChain(const QTemporaryDir& dir)
{
    const QStringList vorbis{"-c:a", "libvorbis", "-q:a", "4"};
    const QString links[] = {dir.filePath("1.ogg"), dir.filePath("2.ogg"), dir.filePath("3.ogg")};
    if (!makeTone(links[0], 44100, 2, 440, 1.0, vorbis) || !makeTone(links[1], 22050, 1, 660, 1.0, vorbis)
        || !makeTone(links[2], 48000, 2, 880, 1.0, vorbis))
        return {};
    QFile chain(dir.filePath("chain.ogg"));
    if (!chain.open(QIODevice::WriteOnly))
        return {};
    for (const QString& link : links) {
        QFile part(link);
        if (!part.open(QIODevice::ReadOnly))
            return {};
        chain.write(part.readAll());
    }
    return chain.fileName();
}

} // namespace

TEST(VorbisChain, EveryLinkPlaysAtItsOwnRateInTheFirstLinksFormat)
{
    QTemporaryDir dir;
    const QString path = makeChain(dir);
    ASSERT_FALSE(path.isEmpty());
    std::string why;
    auto in = decoders::VorbisReader::open(native(path), why);
    ASSERT_TRUE(in) << why;
    EXPECT_EQ(in->sampleRate(), 44100u);
    EXPECT_EQ(in->channels(), 2u);
    ASSERT_EQ(in->lengthFrames(), 3 * 44100);

    std::vector<float> all(std::size_t(in->lengthFrames() + 10) * 2);
    std::int64_t total = 0, n;
    while ((n = in->read(all.data() + total * 2, std::min<std::int64_t>(1000, in->lengthFrames() + 10 - total))) > 0)
        total += n;
    EXPECT_EQ(n, 0);
    ASSERT_EQ(total, 3 * 44100) << "every link, each one second long";
    // Each second carries its own tone at its own pitch in both channels: a link played at the
    // wrong rate would move its pitch, a dropped link would leave the second empty.
    const double tones[] = {440, 660, 880};
    for (int second = 0; second < 3; ++second) {
        for (unsigned channel = 0; channel < 2; ++channel) {
            const std::size_t first = std::size_t(second) * 44100 + 4410;
            for (const double hz : tones) {
                const double level = toneLevel(all, 2, channel, first, 35280, hz, 44100);
                if (hz == tones[second])
                    EXPECT_NEAR(level, 0.5, 0.05) << second << " s, channel " << channel;
                else
                    EXPECT_LT(level, 0.02) << hz << " Hz in second " << second;
            }
        }
    }

    // Seeks: in the first link to the exact sample, into a converted link to its tone.
    ASSERT_TRUE(in->seek(12345));
    std::vector<float> piece(200);
    ASSERT_EQ(in->read(piece.data(), 100), 100);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), all.begin() + 12345 * 2));
    ASSERT_TRUE(in->seek(44100 + 22050));
    std::vector<float> rest(std::size_t(44100) * 2 * 2);
    total = 0;
    while ((n = in->read(rest.data() + total * 2, 5000)) > 0)
        total += n;
    EXPECT_EQ(total, 44100 + 22050) << "the length counts from the seek";
    EXPECT_NEAR(toneLevel(rest, 2, 1, 1000, 17640, 660, 44100), 0.5, 0.05);
    EXPECT_NEAR(toneLevel(rest, 2, 0, 22050 + 1000, 17640, 880, 44100), 0.5, 0.05);

    // 16-bit reads go the same way.
    ASSERT_TRUE(in->seek(0));
    std::vector<std::int16_t> shorts(std::size_t(in->lengthFrames()) * 2);
    total = 0;
    while ((n = in->read(shorts.data() + total * 2, 3000)) > 0)
        total += n;
    EXPECT_EQ(total, 3 * 44100);
}
