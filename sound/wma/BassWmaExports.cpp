// libbasswma.so: WMA streams decoded here (FFmpeg, through decoders/) and played by libbass.so's
// mixer.

#include "decoders/FfmpegReader.h"
#include "sound/BassWma.h"
#include "sound/DecoderBridge.h"
#include "sound/ReaderDecoder.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Each thread keeps the outcome of its own last call here, and BASS_WMA_ErrorGetCode reports it,
// so calls on other threads never overwrite it.
thread_local uint32_t t_lastError = BASS_OK;

template <class T = BASSBOOL> T fail(uint32_t code, T value = T{})
{
    t_lastError = code;
    return value;
}

template <class T = BASSBOOL> T ok(T value = T(1))
{
    t_lastError = BASS_OK;
    return value;
}

// The outcome of a libbass call made on the caller's behalf becomes this library's too.
template <class T> T relay(T value)
{
    // The wrapped libbass call runs as the argument, before this body, so BASS_ErrorGetCode reads
    // the code that call just set.
    t_lastError = BASS_ErrorGetCode();
    return value;
}

// Handles made here, with their tags (kept so the tag text stays valid until the free).
std::mutex g_lock;
// Each created handle maps to its tag list. std::string holds the embedded NULs that tagList
// appends, and the text stays in place until the handle is erased.
std::map<HSTREAM, std::string> g_streams;

// Sets BASS_ERROR_HANDLE only for an unknown handle. On success the code is left alone, so the
// caller must record the outcome itself.
bool known(HSTREAM handle)
{
    std::lock_guard lock(g_lock);
    if (g_streams.count(handle))
        return true;
    t_lastError = BASS_ERROR_HANDLE;
    return false;
}

// readFrames, seekFrame and closeDecoder are the callbacks handed to libbass; each receives as
// context the ReaderDecoder released into the bridge.
size_t readFrames(void* context, int16_t* out, size_t frames)
{
    return static_cast<sound::ReaderDecoder*>(context)->read(out, frames);
}

int seekFrame(void* context, int64_t frame) { return static_cast<sound::ReaderDecoder*>(context)->seek(frame) ? 1 : 0; }

// libbass calls this when it no longer needs the decoder, which ends the decoder's life.
void closeDecoder(void* context) { delete static_cast<sound::ReaderDecoder*>(context); }

// "name=value" texts of the file's tags, each ended by a NUL, the list by another NUL.
std::string tagList(const decoders::AudioReader& reader)
{
    // For tags {artist: A} the list is "artist=A" followed by one NUL, and c_str() adds the
    // closing second NUL.
    std::string list;
    for (const auto& [name, value] : reader.tags()) {
        list += name;
        list += '=';
        list += value;
        list += '\0';
    }
    return list;
}

} // namespace

BASSWMAAPI uint32_t BASS_WMA_ErrorGetCode() { return t_lastError; }

BASSWMAAPI HSTREAM BASS_WMA_StreamCreateFile(BASSBOOL mem, void* file, uint32_t offset, uint32_t length,
                                             uint32_t flags)
{
    // Only a file path is accepted: memory streams, offsets and lengths give BASS_ERROR_NOTAVAIL.
    if (mem || offset != 0 || length != 0)
        return fail<HSTREAM>(BASS_ERROR_NOTAVAIL, 0);
    if (!file)
        return fail<HSTREAM>(BASS_ERROR_FILEOPEN, 0);
    // Only the ASF container is probed: other formats belong to other decoders.
    std::string why;
    // A file that cannot be opened as ASF gives BASS_ERROR_FILEFORM; the reason left in `why` is
    // not reported.
    auto reader = decoders::FfmpegReader::open(static_cast<const char*>(file), why, {"asf", true});
    if (!reader)
        return fail<HSTREAM>(BASS_ERROR_FILEFORM, 0);
    // The tags are read here because `reader` is moved into the decoder on the next line.
    const std::string tags = tagList(*reader);
    auto decoder = std::make_unique<sound::ReaderDecoder>(std::move(reader));
    OrvaneSoundDecoder bridge{decoder.get(), decoder->sampleRate(), decoder->channels(), decoder->lengthFrames(),
                              &readFrames, &seekFrame, &closeDecoder};
    decoder.release(); // libbass owns it now, on success and failure alike
    // When libbass refuses the stream, its own error code is passed on through relay.
    const HSTREAM handle = OrvaneSound_StreamCreateDecoder(&bridge, flags);
    if (!handle)
        return relay<HSTREAM>(0);
    // The lock is taken only after the stream exists, so the map holds only handles libbass
    // created.
    std::lock_guard lock(g_lock);
    g_streams[handle] = tags;
    return ok(handle);
}

BASSWMAAPI void BASS_WMA_StreamFree(HSTREAM handle)
{
    if (!known(handle))
        return;
    // The outcome of libbass's free is not relayed; erasing the entry frees the tag text, so
    // pointers from BASS_WMA_StreamGetTags end here.
    BASS_StreamFree(handle);
    std::lock_guard lock(g_lock);
    g_streams.erase(handle);
    t_lastError = BASS_OK;
}

BASSWMAAPI int64_t BASS_WMA_StreamGetLength(HSTREAM handle)
{
    // An unknown handle gives -1 with BASS_ERROR_HANDLE set; a known one gives libbass's answer
    // and its code.
    return known(handle) ? relay(BASS_StreamGetLength(handle)) : -1;
}

BASSWMAAPI const char* BASS_WMA_StreamGetTags(HSTREAM handle)
{
    // The pointer returned outlives the lock and stays usable until BASS_WMA_StreamFree erases the
    // entry.
    std::lock_guard lock(g_lock);
    const auto it = g_streams.find(handle);
    if (it == g_streams.end())
        return fail<const char*>(BASS_ERROR_HANDLE, nullptr);
    // c_str() keeps the terminating NUL after the last tag's own, so the list ends in two.
    return ok(it->second.c_str());
}

BASSWMAAPI BASSBOOL BASS_WMA_StreamPlay(HSTREAM handle, BASSBOOL flush, uint32_t flags)
{
    return known(handle) ? relay(BASS_StreamPlay(handle, flush, flags)) : 0;
}

BASSWMAAPI BASSBOOL BASS_WMA_ChannelSetPosition(HSTREAM handle, int64_t pos)
{
    return known(handle) ? relay(BASS_ChannelSetPosition(handle, pos)) : 0;
}

BASSWMAAPI int64_t BASS_WMA_ChannelGetPosition(HSTREAM handle)
{
    return known(handle) ? relay(BASS_ChannelGetPosition(handle)) : -1;
}

BASSWMAAPI HSYNC BASS_WMA_ChannelSetSync(HSTREAM handle, uint32_t type, uint64_t param, SYNCPROC* proc,
                                         void* user)
{
    return known(handle) ? relay(BASS_ChannelSetSync(handle, type, param, proc, user)) : 0;
}

BASSWMAAPI BASSBOOL BASS_WMA_ChannelRemoveSync(HSTREAM handle, HSYNC sync)
{
    return known(handle) ? relay(BASS_ChannelRemoveSync(handle, sync)) : 0;
}

// No IWMReader exists behind these streams, so this call always fails.
BASSWMAAPI void* BASS_WMA_GetIWMReader(HSTREAM) { return fail<void*>(BASS_ERROR_NOTAVAIL, nullptr); }

// Encoding is not offered: the open calls fail with BASS_ERROR_NOTAVAIL, and the calls that take
// an encoder handle fail with BASS_ERROR_HANDLE, because no encoder handle is ever made.
BASSWMAAPI const uint32_t* BASS_WMA_EncodeGetRates(uint32_t, uint32_t)
{
    return fail<const uint32_t*>(BASS_ERROR_NOTAVAIL, nullptr);
}
BASSWMAAPI HWMENCODE BASS_WMA_EncodeOpenFile(uint32_t, uint32_t, uint32_t, const char*)
{
    return fail<HWMENCODE>(BASS_ERROR_NOTAVAIL, 0);
}
BASSWMAAPI HWMENCODE BASS_WMA_EncodeOpenNetwork(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return fail<HWMENCODE>(BASS_ERROR_NOTAVAIL, 0);
}
BASSWMAAPI uint32_t BASS_WMA_EncodeGetPort(HWMENCODE) { return fail<uint32_t>(BASS_ERROR_HANDLE, 0); }
BASSWMAAPI BASSBOOL BASS_WMA_EncodeSetNotify(HWMENCODE, CLIENTCONNECTPROC*, void*) { return fail(BASS_ERROR_HANDLE); }
// The failure value here is uint32_t(-1), not 0.
BASSWMAAPI uint32_t BASS_WMA_EncodeGetClients(HWMENCODE) { return fail<uint32_t>(BASS_ERROR_HANDLE, uint32_t(-1)); }
BASSWMAAPI BASSBOOL BASS_WMA_EncodeSetTag(HWMENCODE, const char*, const char*) { return fail(BASS_ERROR_HANDLE); }
BASSWMAAPI BASSBOOL BASS_WMA_EncodeWrite(HWMENCODE, void*, uint32_t) { return fail(BASS_ERROR_HANDLE); }
// Returns nothing, but still records BASS_ERROR_HANDLE for BASS_WMA_ErrorGetCode.
BASSWMAAPI void BASS_WMA_EncodeClose(HWMENCODE) { fail(BASS_ERROR_HANDLE); }
