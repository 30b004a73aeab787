// libbass.so: file streams, user streams, bridged decoders and tracker music.

#include "sound/Bass.h"
#include "sound/BridgedDecoder.h"
#include "sound/DecoderBridge.h"
#include "sound/FileDecoders.h"
#include "sound/MusicDecoder.h"
#include "sound/UserStreamDecoder.h"
#include "sound/bass/ExportSupport.h"

#include <map>
#include <mutex>
#include <string>

using namespace bassexport;
using sound::Channel;
using sound::ChannelKind;

namespace {

// Of the caller's flags only looping passes on to file, bridged and music channels.
constexpr uint32_t kKeptFlags = BASS_SAMPLE_LOOP;

uint32_t channelFlags(unsigned channels, uint32_t asked)
{
    // The mono flag comes from the decoder's channel count, not the request: asking LOOP | MONO
    // for a stereo file yields LOOP alone.
    return (asked & kKeptFlags) | (channels == 1 ? BASS_SAMPLE_MONO : 0);
}

// A valid handle of the other kind fails with BASS_ERROR_HANDLE, so a music handle cannot be freed
// or played through the stream calls.
std::shared_ptr<Channel> channelOfKind(uint32_t handle, ChannelKind kind)
{
    auto channel = channelOrFail(handle);
    if (channel && channel->kind() != kind) {
        sound::setLastError(BASS_ERROR_HANDLE);
        return nullptr;
    }
    return channel;
}

} // namespace

BASSAPI HSTREAM BASS_StreamCreateFile(BASSBOOL mem, void* file, uint32_t offset, uint32_t length,
                                      uint32_t flags)
{
    auto mixer = mixerOrFail();
    if (!mixer)
        return 0;
    // Streams are opened from a whole file by name; memory images and slices of a file are
    // not offered.
    if (mem || offset != 0 || length != 0)
        return fail<HSTREAM>(BASS_ERROR_NOTAVAIL, 0);
    // A null name fails as BASS_ERROR_FILEOPEN, after the memory and slice checks.
    if (!file)
        return fail<HSTREAM>(BASS_ERROR_FILEOPEN, 0);
    int error = BASS_OK;
    auto decoder = sound::openStreamDecoder(static_cast<const char*>(file), error);
    // On a null decoder the error openStreamDecoder filled in is passed on.
    if (!decoder)
        return fail<HSTREAM>(error, 0);
    // The channel count is read before the decoder moves into the Channel, which leaves decoder
    // empty.
    const unsigned channels = decoder->channels();
    auto channel = std::make_shared<Channel>(mixer->newHandle(), ChannelKind::Stream,
                                             std::move(decoder), channelFlags(channels, flags),
                                             mixer->outputRate());
    return ok(mixer->add(std::move(channel)));
}

BASSAPI HSTREAM BASS_StreamCreate(uint32_t freq, uint32_t flags, STREAMPROC* proc, void* user)
{
    auto mixer = mixerOrFail();
    if (!mixer)
        return 0;
    if (!proc)
        return fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    // The rate range matches the minrate and maxrate BASS_GetInfo reports.
    if (freq < 100 || freq > 100000)
        return fail<HSTREAM>(BASS_ERROR_FREQ, 0);
    const bool eightBit = flags & BASS_SAMPLE_8BITS;
    // MONO picks one channel, anything else two.
    const unsigned channels = (flags & BASS_SAMPLE_MONO) ? 1 : 2;
    auto decoder = std::make_unique<sound::UserStreamDecoder>(freq, channels, eightBit, proc, user);
    // A raw pointer is kept because decoder moves into the Channel below; the reader is given the
    // stream's handle before the channel is added, since read() passes that handle to the
    // callback.
    auto* reader = decoder.get();
    const uint32_t handle = mixer->newHandle();
    reader->setHandle(handle);
    // User streams keep 8BITS and MONO from the request; LOOP is dropped.
    const uint32_t kept = (flags & (BASS_SAMPLE_8BITS | BASS_SAMPLE_MONO));
    auto channel = std::make_shared<Channel>(handle, ChannelKind::Stream, std::move(decoder), kept,
                                             mixer->outputRate(), eightBit, false);
    return ok(mixer->add(std::move(channel)));
}

BASSAPI HSTREAM OrvaneSound_StreamCreateDecoder(const OrvaneSoundDecoder* decoder, uint32_t flags)
{
    if (!decoder || !decoder->read || !decoder->seek || !decoder->close)
        return fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    // Built before the mixer and format checks, so their early returns destroy it; the
    // null-callback check above returns before it exists.
    auto owned = std::make_unique<sound::BridgedDecoder>(*decoder); // closes on every path
    auto mixer = mixerOrFail();
    if (!mixer)
        return 0;
    // Same limits as VorbisDecoder::open: 1 to 8 channels, 1000 to 384000 Hz.
    if (decoder->channels < 1 || decoder->channels > 8 || decoder->sampleRate < 1000
        || decoder->sampleRate > 384000)
        return fail<HSTREAM>(BASS_ERROR_FORMAT, 0);
    const unsigned channels = decoder->channels;
    auto channel = std::make_shared<Channel>(mixer->newHandle(), ChannelKind::Stream,
                                             std::move(owned), channelFlags(channels, flags),
                                             mixer->outputRate());
    return ok(mixer->add(std::move(channel)));
}

BASSAPI void BASS_StreamFree(HSTREAM handle)
{
    auto mixer = mixerOrFail();
    if (!mixer)
        return;
    // A missing or non-stream handle returns without touching the mixer.
    if (!channelOfKind(handle, ChannelKind::Stream))
        return;
    mixer->remove(handle);
    ok();
}

BASSAPI int64_t BASS_StreamQueueFile(HSTREAM handle, const char* file)
{
    auto channel = channelOfKind(handle, ChannelKind::Stream);
    if (!channel)
        return -1;
    if (!file)
        return fail<int64_t>(BASS_ERROR_FILEOPEN, -1);
    int error = BASS_OK;
    auto decoder = sound::openStreamDecoder(file, error);
    if (!decoder)
        return fail<int64_t>(error, -1);
    // queue() answers a negative value on failure with error filled in; otherwise its answer is
    // returned unchanged.
    const int64_t join = channel->queue(std::move(decoder), error);
    return join < 0 ? fail<int64_t>(error, -1) : ok(join);
}

BASSAPI int64_t BASS_StreamGetLength(HSTREAM handle)
{
    auto channel = channelOfKind(handle, ChannelKind::Stream);
    if (!channel)
        return -1;
    const int64_t length = channel->length();
    return length < 0 ? fail<int64_t>(BASS_ERROR_NOTAVAIL, -1) : ok(length);
}

BASSAPI BASSBOOL BASS_StreamPlay(HSTREAM handle, BASSBOOL flush, uint32_t flags)
{
    auto channel = channelOfKind(handle, ChannelKind::Stream);
    if (!channel)
        return 0;
    // A flags value of uint32_t(-1) leaves looping as it was; any other value sets it from the
    // LOOP bit.
    if (flags != uint32_t(-1))
        channel->setLooping(flags & BASS_SAMPLE_LOOP);
    // A refused play is reported as BASS_ERROR_HANDLE.
    return channel->play(flush != 0) ? ok() : fail(BASS_ERROR_HANDLE);
}

BASSAPI BASSBOOL BASS_StreamPreBuf(HSTREAM handle)
{
    // Decoding keeps only a block ahead of the output, so there is nothing to fill in advance.
    return channelOfKind(handle, ChannelKind::Stream) ? ok() : 0;
}

BASSAPI uint32_t BASS_StreamGetFilePosition(HSTREAM handle, uint32_t)
{
    // Uses channelOrFail, not channelOfKind, so music handles get NOTAVAIL here too, as in
    // BASS_StreamGetTags.
    return channelOrFail(handle) ? fail<uint32_t>(BASS_ERROR_NOTAVAIL, uint32_t(-1)) : uint32_t(-1);
}

BASSAPI const char* BASS_StreamGetTags(HSTREAM handle, uint32_t)
{
    return channelOrFail(handle) ? fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr) : nullptr;
}

BASSAPI HSTREAM BASS_StreamCreateURL(const char*, uint32_t, uint32_t, const char*)
{
    // Fails with NOTAVAIL whether or not the library is initialised.
    return fail<HSTREAM>(BASS_ERROR_NOTAVAIL, 0);
}

BASSAPI HMUSIC BASS_MusicLoad(BASSBOOL mem, void* file, uint32_t offset, uint32_t length,
                              uint32_t flags)
{
    auto mixer = mixerOrFail();
    if (!mixer)
        return 0;
    if (mem || offset != 0 || length != 0)
        return fail<HMUSIC>(BASS_ERROR_NOTAVAIL, 0);
    if (!file)
        return fail<HMUSIC>(BASS_ERROR_FILEOPEN, 0);
    int error = BASS_OK;
    // openMusicDecoder receives the mixer's output rate, which the stream openers are not given.
    auto decoder = sound::openMusicDecoder(static_cast<const char*>(file), mixer->outputRate(), error);
    if (!decoder)
        return fail<HMUSIC>(error, 0);
    // Only LOOP is kept; music gets no mono flag.
    auto channel = std::make_shared<Channel>(mixer->newHandle(), ChannelKind::Music,
                                             std::move(decoder), flags & kKeptFlags,
                                             mixer->outputRate());
    return ok(mixer->add(std::move(channel)));
}

namespace {

// Runs f on the music's decoder; false (with BASS_ERROR_HANDLE) for anything else.
template <class F> bool withMusic(HMUSIC handle, F&& f)
{
    auto channel = channelOfKind(handle, ChannelKind::Music);
    if (!channel)
        return false;
    // The cast to MusicDecoder relies on channelOfKind having confirmed a Music channel.
    channel->withDecoder([&](sound::Decoder& d) { f(static_cast<sound::MusicDecoder&>(d)); });
    return true;
}

// Names handed out by BASS_MusicGetName, kept until the music is freed or the library ends.
std::mutex g_nameLock;
// The map owns each string so the pointer BASS_MusicGetName returns outlives the call; a later
// call for the same handle assigns a new title into the same entry.
std::map<HMUSIC, std::string> g_names;

} // namespace

BASSAPI void BASS_MusicFree(HMUSIC handle)
{
    auto mixer = mixerOrFail();
    if (!mixer || !channelOfKind(handle, ChannelKind::Music))
        return;
    mixer->remove(handle);
    // The name is dropped only after the channel is removed, under g_nameLock.
    std::lock_guard lock(g_nameLock);
    g_names.erase(handle);
    ok();
}

BASSAPI const char* BASS_MusicGetName(HMUSIC handle)
{
    std::string title;
    // The title is copied out inside withDecoder, so g_nameLock is never held while the decoder is
    // in use.
    if (!withMusic(handle, [&](sound::MusicDecoder& m) { title = m.title(); }))
        return nullptr;
    std::lock_guard lock(g_nameLock);
    return ok(g_names.insert_or_assign(handle, title).first->second.c_str());
}

BASSAPI int64_t BASS_MusicGetLength(HMUSIC handle, BASSBOOL playlen)
{
    auto channel = channelOfKind(handle, ChannelKind::Music);
    if (!channel)
        return -1;
    // Without playlen the answer is the order count from the decoder, not a byte length.
    if (!playlen)
        return ok<int64_t>(channel->withDecoder(
            [](sound::Decoder& d) { return static_cast<sound::MusicDecoder&>(d).orderCount(); }));
    const int64_t length = channel->length();
    return length < 0 ? fail<int64_t>(BASS_ERROR_NOTAVAIL, -1) : ok(length);
}

BASSAPI BASSBOOL BASS_MusicPlay(HMUSIC handle)
{
    auto channel = channelOfKind(handle, ChannelKind::Music);
    return channel && channel->play(false) ? ok() : 0;
}

BASSAPI BASSBOOL BASS_MusicPlayEx(HMUSIC handle, uint32_t pos, int flags, BASSBOOL reset)
{
    auto channel = channelOfKind(handle, ChannelKind::Music);
    if (!channel)
        return 0;
    if (pos != uint32_t(-1)) {
        // pos packs the order in its low 16 bits and the row in its high 16: 0x00030002 is order
        // 2, row 3.
        const int order = int(pos & 0xFFFF), row = int(pos >> 16);
        bool moved = false;
        channel->withDecoder([&](sound::Decoder& d) {
            moved = static_cast<sound::MusicDecoder&>(d).seekOrderRow(order, row);
        });
        // An unreachable order and row fails with BASS_ERROR_POSITION before looping or playing
        // changes.
        if (!moved)
            return fail(BASS_ERROR_POSITION);
    }
    (void)reset;
    // flags of -1 leaves looping unchanged.
    if (flags != -1) {
        const bool loop = flags & BASS_SAMPLE_LOOP;
        channel->setLooping(loop);
    }
    return channel->play(false) ? ok() : 0;
}

BASSAPI BASSBOOL BASS_MusicSetAmplify(HMUSIC handle, uint32_t amp)
{
    // Amplification runs 0 to 100; checked before the handle, so a bad value fails with ILLPARAM
    // even for an unknown handle.
    if (amp > 100)
        return fail(BASS_ERROR_ILLPARAM);
    return withMusic(handle, [&](sound::MusicDecoder& m) { m.setAmplify(amp); }) ? ok() : 0;
}

BASSAPI BASSBOOL BASS_MusicSetPanSep(HMUSIC handle, uint32_t pan)
{
    // Pan separation has the same 0 to 100 range and the same order of checks.
    if (pan > 100)
        return fail(BASS_ERROR_ILLPARAM);
    return withMusic(handle, [&](sound::MusicDecoder& m) { m.setPanSeparation(pan); }) ? ok() : 0;
}

BASSAPI BASSBOOL BASS_MusicSetPositionScaler(HMUSIC handle, uint32_t)
{
    // Position scaling and per-channel volumes are not offered; a valid music handle fails with
    // NOTAVAIL.
    return channelOfKind(handle, ChannelKind::Music) ? fail(BASS_ERROR_NOTAVAIL) : 0;
}

BASSAPI BASSBOOL BASS_MusicSetChannelVol(HMUSIC handle, uint32_t, uint32_t)
{
    return channelOfKind(handle, ChannelKind::Music) ? fail(BASS_ERROR_NOTAVAIL) : 0;
}

BASSAPI uint32_t BASS_MusicGetChannelVol(HMUSIC handle, uint32_t)
{
    return channelOfKind(handle, ChannelKind::Music) ? fail<uint32_t>(BASS_ERROR_NOTAVAIL, uint32_t(-1))
                                                     : uint32_t(-1);
}

BASSAPI BASSBOOL BASS_MusicPreBuf(HMUSIC handle)
{
    // As with streams, nothing is buffered ahead, so a music handle just succeeds.
    return channelOfKind(handle, ChannelKind::Music) ? ok() : 0;
}
