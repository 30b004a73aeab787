/*
 * Builds the libburn disc of an audio CD from the run's track feeds. Each feed is wrapped in a
 * custom burn_source whose read callback pulls one 2352-byte block at a time from the feed and
 * slices it to whatever size libburn asks for. A fifo sits between that source and the track. The
 * constructor fixes the order: session into the disc, disc and track CD-TEXT, then one track per
 * feed in feed order, with each track's block count recorded in the layout. The destructor drops
 * the references it holds.
 */
#include "cdwriter/LibburnAudioDisc.h"

#include <libburn/libburn.h>

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace burn;

namespace cdwriter {

namespace {

constexpr int kAudioBlockBytes = 2352;

// The libburn source of one audio track: pulls whole blocks from the feed, hands libburn
// whatever size it asks for.
struct AudioSourceData {
    AudioTrackFeed* feed = nullptr;
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(kAudioBlockBytes);
    // Starting full makes the first read fetch a block before copying anything.
    int blockUsed = kAudioBlockBytes;   // bytes of `block` already handed out
    int blocksRead = 0;
    bool failed = false;
};

// Example: with blocks of 2352 bytes, a request for 4000 bytes copies one whole block, then
// fetches another and copies 1648 bytes of it. The next call resumes at offset 1648.
int readAudio(burn_source* source, unsigned char* buffer, int size)
{
    auto* data = static_cast<AudioSourceData*>(source->data);
    int done = 0;
    while (done < size) {
        if (data->blockUsed == kAudioBlockBytes) {
            // Once a read has failed, every later call reports the failure again without touching
            // the feed.
            if (data->failed)
                return -1;
            if (data->blocksRead == data->feed->blocks)
                break;
            if (!data->feed->read(data->block.data(), 1)) {
                data->failed = true;
                return -1;
            }
            ++data->blocksRead;
            data->blockUsed = 0;
        }
        const int count = std::min(size - done, kAudioBlockBytes - data->blockUsed);
        std::memcpy(buffer + done, data->block.data() + data->blockUsed, std::size_t(count));
        data->blockUsed += count;
        done += count;
    }
    return done;
}

off_t audioSize(burn_source* source)
{
    // The track's length in bytes: 18,000 blocks (four minutes at 75 blocks a second) give
    // 42,336,000 bytes.
    return off_t(static_cast<AudioSourceData*>(source->data)->feed->blocks) * kAudioBlockBytes;
}

int setAudioSize(burn_source*, off_t) { return 1; }

// This frees only the per-track state; the feed stays owned by the run.
void freeAudio(burn_source* source) { delete static_cast<AudioSourceData*>(source->data); }

burn_source* audioSource(AudioTrackFeed& feed)
{
    // calloc leaves every callback and field not set here zeroed. The refcount of 1 belongs to the
    // caller.
    auto* source = static_cast<burn_source*>(calloc(1, sizeof(burn_source)));
    source->refcount = 1;
    source->read = readAudio;
    source->get_size = audioSize;
    source->set_size = setAudioSize;
    source->free_data = freeAudio;
    source->data = new AudioSourceData{&feed};
    return source;
}

// A CD-TEXT field in the block's default character set, ISO-8859-1 (characters outside it
// become '?'), at most 80 characters, control characters as blanks, NUL-terminated as libburn
// takes it; empty for none.
QByteArray cdTextField(const QString& text)
{
    if (text.isEmpty())
        return {};
    QByteArray latin1 = text.left(80).toLatin1();
    for (char& c : latin1)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';  // a NUL would end the field, other control characters garble it
    // The size libburn receives counts this terminator: "Ab\tC" becomes "Ab C" plus NUL, 5 bytes.
    latin1.append('\0');
    return latin1;
}

void setCdText(burn_track* track, int packType, const QString& text)
{
    QByteArray field = cdTextField(text);
    if (!field.isEmpty())
        burn_track_set_cdtext(track, 0, packType, const_cast<char*>(""),
                              reinterpret_cast<unsigned char*>(field.data()), int(field.size()), 0);
}

void setCdText(burn_session* session, int packType, const QString& text)
{
    QByteArray field = cdTextField(text);
    if (!field.isEmpty())
        burn_session_set_cdtext(session, 0, packType, const_cast<char*>(""),
                                reinterpret_cast<unsigned char*>(field.data()), int(field.size()), 0);
}

} // namespace

LibburnAudioDisc::LibburnAudioDisc(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings)
    : m_disc(burn_disc_create())
    , m_session(burn_session_create())
{
    burn_disc_add_session(m_disc, m_session, BURN_POS_END);
    // Pack types 0x80 and 0x81 carry the title and performer fields.
    setCdText(m_session, 0x80, settings.discTitle);
    setCdText(m_session, 0x81, settings.discPerformer);
    m_layout.audio = true;
    for (AudioTrackFeed& feed : tracks) {
        burn_track* track = burn_track_create();
        burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
        burn_source* source = audioSource(feed);
        // About four seconds of sound between the decoder and the drive.
        burn_source* fifo = burn_fifo_source_new(source, kAudioBlockBytes, 300, 0);
        // The fifo keeps its own reference to the source, so dropping ours leaves the source alive
        // for as long as the fifo lives.
        burn_source_free(source);
        burn_track_set_source(track, fifo);
        setCdText(track, 0x80, feed.title);
        setCdText(track, 0x81, feed.performer);
        burn_session_add_track(m_session, track, BURN_POS_END);
        m_tracks.push_back(track);
        m_sources.push_back(fifo);
        m_layout.trackBlocks.push_back(feed.blocks);
    }
}

LibburnAudioDisc::~LibburnAudioDisc()
{
    // These are our fifo references; the tracks hold their own.
    for (burn_source* source : m_sources)
        burn_source_free(source);
    for (burn_track* track : m_tracks)
        burn_track_free(track);
    burn_session_free(m_session);
    burn_disc_free(m_disc);
}

} // namespace cdwriter
