// The Ripping window's reading speed and time left: worked out on a clock the tests set,
// then seen in the window during a real rip.
#include "RipWindowFixture.h"
#include "TestDiscs.h"
#include "ripper/RipPace.h"
#include "ripper/TRipPropressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <gtest/gtest.h>

using ripper::RipPace;
using namespace std::chrono_literals;

namespace {

const RipPace::Clock::time_point t0{};

} // namespace

TEST(RipPace, ReadingSpeedIsThatOfTheLastTwoSecondsOfReadingOnly)
{
    RipPace pace(75 * 600, t0);
    EXPECT_FALSE(pace.readSpeed());
    pace.readStarted(t0);
    // 25 frames every 100 ms: 250 frames a second, 3.3x.
    for (int i = 1; i <= 10; ++i)
        pace.framesRead(25, t0 + i * 100ms);
    ASSERT_TRUE(pace.readSpeed());
    EXPECT_NEAR(*pace.readSpeed(), 250.0 / 75, 0.01);

    // The drive speeds up: after two more seconds at 750 frames a second only those count.
    for (int i = 1; i <= 30; ++i)
        pace.framesRead(75, t0 + 1s + i * 100ms);
    EXPECT_NEAR(*pace.readSpeed(), 10.0, 0.01);

    // Ten seconds of encoding, then the next track's read: the pause is no reading time, and the
    // last speed shows until the new read has been measured.
    pace.readStarted(t0 + 14s);
    EXPECT_NEAR(*pace.readSpeed(), 10.0, 0.01);
    pace.framesRead(150, t0 + 14s + 500ms);
    EXPECT_NEAR(*pace.readSpeed(), 4.0, 0.01);
}

TEST(RipPace, TimeLeftScalesTheTimeSpentByTheWorkStillToDo)
{
    struct Case {
        const char* what;
        double done; // frames' worth of work, of 10000
        std::chrono::milliseconds elapsed;
        std::optional<std::chrono::seconds> left;
    };
    const Case cases[] = {
        {"nothing done yet", 0, 10s, std::nullopt},
        {"too little done, too soon to tell", 400, 1s, std::nullopt},
        {"a twentieth done", 500, 1s, 19s},
        {"two seconds spent", 100, 2s, 198s},
        {"a quarter in a minute", 2500, 60s, 180s},
        {"all done", 10000, 90s, 0s},
        {"more than the job (rounding)", 10100, 90s, 0s},
    };
    for (const Case& c : cases) {
        RipPace pace(10000, t0);
        pace.workDone(c.done, t0 + c.elapsed);
        EXPECT_EQ(pace.timeLeft(), c.left) << c.what;
    }
}

TEST(RipPace, TextsOfTheWindow)
{
    EXPECT_EQ(ripper::readSpeedText({}), QStringLiteral("Reading speed: –"));
    EXPECT_EQ(ripper::readSpeedText(7.94), QStringLiteral("Reading speed: 7.9×"));
    EXPECT_EQ(ripper::readSpeedText(0.5), QStringLiteral("Reading speed: 0.5×"));
    EXPECT_EQ(ripper::readSpeedText(23.6), QStringLiteral("Reading speed: 24×"));
    EXPECT_EQ(ripper::timeLeftText({}), QStringLiteral("Time left: –"));
    EXPECT_EQ(ripper::timeLeftText(0s), QStringLiteral("Time left: 0:00"));
    EXPECT_EQ(ripper::timeLeftText(187s), QStringLiteral("Time left: 3:07"));
    EXPECT_EQ(ripper::timeLeftText(3729s), QStringLiteral("Time left: 1:02:09"));
}

// During a rip the window shows a measured speed and an estimate under its gauges; a new rip
// starts again from unknown.
TEST(RipPace, TheRippingWindowShowsSpeedAndTimeLeftUnderItsGauges)
{
    const rippertest::TestDisc disc({600, 900}, QStringLiteral("pace"));
    riptest::RipWindow w(disc);
    w.choose(QStringLiteral("mp3"));
    w.check({0, 1});
    QStringList speeds, lefts;
    w.onProgress = [&](const QString&, int, int) {
        speeds << w.progress->speedLabel->text();
        lefts << w.progress->timeLeftLabel->text();
    };
    w.rip();
    ASSERT_TRUE(w.result);
    EXPECT_EQ(w.result->end, ripper::RipResult::End::Finished);
    const QRegularExpression speed(QStringLiteral("^Reading speed: \\d+(\\.\\d)?×$"));
    const QRegularExpression left(QStringLiteral("^Time left: \\d+:\\d\\d$"));
    EXPECT_TRUE(std::any_of(speeds.begin(), speeds.end(), [&](const QString& s) { return speed.match(s).hasMatch(); }))
        << speeds.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(std::any_of(lefts.begin(), lefts.end(), [&](const QString& s) { return left.match(s).hasMatch(); }))
        << lefts.join(QLatin1Char('|')).toStdString();
    // The labels sit under the gauges, inside the window.
    EXPECT_GT(w.progress->speedLabel->y(), w.progress->progressbar2->y());
    EXPECT_TRUE(w.progress->rect().contains(w.progress->timeLeftLabel->geometry()));

    w.progress->engine.begin({});
    EXPECT_EQ(w.progress->speedLabel->text(), QStringLiteral("Reading speed: –"));
    EXPECT_EQ(w.progress->timeLeftLabel->text(), QStringLiteral("Time left: –"));
}
