// The gauges and status line of a write run, fed event sequences as the control raises them,
// in the three styles: the burner's audio CD and data CD and the Clone CD wizard.
#include "cdwriter/WriteGauges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cdwriter::WriteEvent;
using cdwriter::WriteGauges;

namespace {

// What a window would show after one event: "status | track% | total%", a part left as "-"
// when the event did not set it.
std::string shownAfter(WriteGauges& gauges, const WriteEvent& event)
{
    // apply returns a mask of the parts the event set. Each unset part prints as -, so a step
    // fails if an event touches a gauge it should leave alone.
    const unsigned shown = gauges.apply(event);
    const auto part = [&](unsigned bit, const std::string& text) { return (shown & bit) ? text : std::string("-"); };
    return part(WriteGauges::Status, gauges.status().toStdString()) + " | "
        + part(WriteGauges::TrackGauge, std::to_string(gauges.trackPercent())) + " | "
        + part(WriteGauges::TotalGauge, std::to_string(gauges.totalPercent()));
}

// One event and the line expected right after it.
struct Step {
    WriteEvent event;
    const char* shown;
};

// A run: its label, the gauge style, the track count the total gauge is divided by, and its events
// in order.
struct Sequence {
    const char* what;
    WriteGauges::Style style;
    int tracks;
    std::vector<Step> steps;
};

} // namespace

TEST(WriteGauges, EventSequencesGiveTheGaugesAndStatusOfEachStyle)
{
    const WriteEvent preparing = WriteEvent::of(WriteEvent::PreparingToWrite);
    // Audio and data totals truncate: track 7 of 12 at 333 of 1000 blocks is (6 + 0.333) / 12 =
    // 52.8%, shown as 52, and track 1 of 3 half done shows 16. Clone totals round and fill only
    // the upper half: track 1 of 4 at 2 of 3 blocks gives 50 + 50 × 0.667 / 4 = 58.3, shown as 58.
    // Caching 90 of 200 blocks reads %45. In the audio style a zero-block track counts as done,
    // and 25 of 10 blocks is held at 100.
    const std::vector<Sequence> runs = {
        {"audio CD of 12 tracks, cached",
         WriteGauges::AudioCd,
         12,
         {
             {preparing, "Preparing to Write Disc.... | 0 | 0"},
             {WriteEvent::cachingTrack(3, 200), "- | - | -"},
             {WriteEvent::cachingTrackStatus(90), "Caching and Decoding Track 03 - %45 | - | -"},
             {WriteEvent::trackWriteStart(7, 1000), "Preparing to Write Track 7 | 0 | -"},
             {WriteEvent::trackWriteStatus(7, 333, 80), "Writing Track 07.... | 33 | 52"},
             {WriteEvent::closingTrack(7), "Closing Track....07 | - | -"},
             {WriteEvent::trackWriteStart(12, 400), "Preparing to Write Track 12 | 0 | -"},
             {WriteEvent::trackWriteStatus(12, 400, 0), "Writing Track 12.... | 100 | 100"},
             {WriteEvent::of(WriteEvent::ClosingDisc), "Closing Disc.... | - | -"},
             {WriteEvent::ending(WriteEvent::WritingComplete, {}), "Writing Complete! | - | -"},
         }},
        {"audio CD: empty tracks count as done, figures stay within 0..100",
         WriteGauges::AudioCd,
         0,
         {
             {WriteEvent::cachingTrack(1, 0), "- | - | -"},
             {WriteEvent::cachingTrackStatus(0), "Caching and Decoding Track 01 - %100 | - | -"},
             {WriteEvent::trackWriteStart(1, 0), "Preparing to Write Track 1 | 0 | -"},
             {WriteEvent::trackWriteStatus(1, 0, 0), "Writing Track 01.... | 100 | 100"},
             {WriteEvent::trackWriteStart(2, 10), "Preparing to Write Track 2 | 0 | -"},
             {WriteEvent::trackWriteStatus(2, 25, 0), "Writing Track 02.... | 100 | 100"},
             {WriteEvent::writeError(3, 1008, {}), "A write error occurred.. | - | -"},
         }},
        {"data CD",
         WriteGauges::DataCd,
         3,
         {
             {preparing, "Preparing to Write Disc.... | 0 | 0"},
             {WriteEvent::cachingTrack(1, 50), "- | - | -"},
             {WriteEvent::cachingTrackStatus(50), "Caching and Decoding Files.... - %100 | - | -"},
             {WriteEvent::trackWriteStart(1, 300), "Preparing to Write Files.... | 0 | -"},
             {WriteEvent::trackWriteStatus(1, 150, 0), "Writing Files.... | 50 | 16"},
             {WriteEvent::closingTrack(1), "Closing Files.... | - | -"},
             {WriteEvent::trackFileError(cdwriter::FileErrorRead, "/m/a.mp3"), "- | - | -"},
             {WriteEvent::ending(WriteEvent::WritingCancelled, {}), "Writing Cancelled...... | - | -"},
         }},
        {"clone of 4 tracks: rounded, the upper half of the total",
         WriteGauges::CloneCd,
         4,
         {
             {preparing, "- | - | -"},
             {WriteEvent::cachingTrack(1, 100), "- | - | -"},
             {WriteEvent::cachingTrackStatus(50), "- | - | -"},
             {WriteEvent::trackWriteStart(1, 3), "- | - | -"},
             {WriteEvent::trackWriteStatus(1, 2, 0), "- | 67 | 58"},
             {WriteEvent::closingTrack(1), "- | - | -"},
             {WriteEvent::trackWriteStart(4, 1000), "- | - | -"},
             {WriteEvent::trackWriteStatus(4, 1000, 0), "- | 100 | 100"},
             {WriteEvent::of(WriteEvent::ClosingDisc), "Clone CD Processing. Closing Disc.... | - | -"},
             {WriteEvent::writeError(2, 0, {}), "- | - | -"},
             {WriteEvent::ending(WriteEvent::WritingComplete, {}), "- | - | -"},
         }},
        {"clone cancelled",
         WriteGauges::CloneCd,
         12,
         {
             {WriteEvent::trackWriteStart(1, 0), "- | - | -"},
             {WriteEvent::trackWriteStatus(1, 0, 0), "- | 0 | 50"},
             {WriteEvent::ending(WriteEvent::WritingCancelled, {}), "Clone CD Processing. Cloning Cancelled...... | - | -"},
         }},
    };
    // Each run starts from fresh gauges: an empty status, and a total of 50 for the clone style
    // and 0 for the others. Within a run the steps carry state, since a track start's block count
    // and the caching total feed the status steps that follow.
    for (const Sequence& run : runs) {
        SCOPED_TRACE(run.what);
        WriteGauges gauges(run.style, run.tracks);
        EXPECT_EQ(gauges.status(), QString());
        EXPECT_EQ(gauges.totalPercent(), run.style == WriteGauges::CloneCd ? 50 : 0);
        for (std::size_t i = 0; i < run.steps.size(); ++i)
            EXPECT_EQ(shownAfter(gauges, run.steps[i].event), run.steps[i].shown) << "step " << i;
    }
}

// Each case uses new gauges for 12 tracks, so each status comes from that one event alone. The
// data style names files and never shows a track number.
TEST(WriteGauges, TrackNumbersInTheStatusLines)
{
    // Two digits where the track is written, cached or closed; as it is where it is prepared.
    const struct {
        WriteGauges::Style style;
        WriteEvent event;
        const char* status;
    } cases[] = {
        {WriteGauges::AudioCd, WriteEvent::trackWriteStart(7, 1), "Preparing to Write Track 7"},
        {WriteGauges::AudioCd, WriteEvent::trackWriteStatus(7, 0, 0), "Writing Track 07...."},
        {WriteGauges::AudioCd, WriteEvent::trackWriteStatus(12, 0, 0), "Writing Track 12...."},
        {WriteGauges::AudioCd, WriteEvent::closingTrack(7), "Closing Track....07"},
        {WriteGauges::DataCd, WriteEvent::trackWriteStart(1, 1), "Preparing to Write Files...."},
        {WriteGauges::DataCd, WriteEvent::trackWriteStatus(1, 0, 0), "Writing Files...."},
        {WriteGauges::DataCd, WriteEvent::closingTrack(1), "Closing Files...."},
    };
    for (const auto& c : cases) {
        WriteGauges gauges(c.style, 12);
        gauges.apply(c.event);
        EXPECT_EQ(gauges.status().toStdString(), c.status);
    }
}
