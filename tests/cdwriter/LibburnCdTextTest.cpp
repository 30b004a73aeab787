// The CD-TEXT a real recorder writes: the disc's and each track's title and performer, in the
// packs libburn makes of the session for the lead-in.
#include "cdwriter/DataDiscImage.h"
#include "cdwriter/LibburnAudioDisc.h"

#include <libburn/libburn.h>

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The texts of the packs of `packType`, in order: the disc's first, then each track's (trailing
// empty ones left out).
QList<QByteArray> packTexts(burn::burn_session* session, int packType)
{
    unsigned char* packs = nullptr;
    int count = 0;
    EXPECT_GT(burn::burn_cdtext_from_session(session, &packs, &count, 0), 0);
    QByteArray texts;
    for (int i = 0; i < count; ++i)
        if (packs[i * 18] == packType)
            texts.append(reinterpret_cast<const char*>(packs + i * 18 + 4), 12);
    std::free(packs);
    while (texts.endsWith('\0'))
        texts.chop(1);
    return texts.split('\0');
}

} // namespace

TEST(LibburnCdText, TheDiscAndEveryTrackCarryTheirTitleAndPerformer)
{
    cdwriter::initBurnLibraries();
    std::vector<cdwriter::AudioTrackFeed> feeds(3);
    feeds[0] = {75, QStringLiteral("Opening"), QStringLiteral("Band A"), {}};
    feeds[1] = {75, QStringLiteral("Second\tSong\nHere"), QStringLiteral("Band B"), {}};
    feeds[2] = {75, QStringLiteral("Closing Time"), {}, {}};
    cdwriter::WriteSettings settings;
    settings.discTitle = QStringLiteral("Road Trip");
    settings.discPerformer = QStringLiteral("Various Artists");
    const cdwriter::LibburnAudioDisc audio(feeds, settings);
    EXPECT_EQ(audio.layout().trackBlocks, std::vector<int>({75, 75, 75}));
    EXPECT_EQ(packTexts(audio.session(), 0x80),
              QList<QByteArray>({"Road Trip", "Opening", "Second Song Here", "Closing Time"}));
    // The last track names no performer: nothing follows Band B.
    EXPECT_EQ(packTexts(audio.session(), 0x81), QList<QByteArray>({"Various Artists", "Band A", "Band B"}));
}
