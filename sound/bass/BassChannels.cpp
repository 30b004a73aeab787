// libbass.so: what every channel (stream or music) offers: state, position, attributes, data,
// syncs, DSP callbacks and effects.

#include "sound/Bass.h"
#include "sound/Effect.h"
#include "sound/bass/ExportSupport.h"

#include <cmath>

using namespace bassexport;

BASSAPI uint32_t BASS_ChannelGetFlags(uint32_t handle)
{
    // A null from channelOrFail ends each function here without calling fail, so whatever that
    // lookup recorded stands; the functions below follow the same pattern.
    auto channel = channelOrFail(handle);
    return channel ? ok(channel->flags()) : uint32_t(-1);
}

BASSAPI uint32_t BASS_ChannelIsActive(uint32_t handle)
{
    auto channel = channelOrFail(handle);
    // An unknown handle reads as stopped rather than as an error value.
    return channel ? ok(channel->activity()) : BASS_ACTIVE_STOPPED;
}

BASSAPI BASSBOOL BASS_ChannelStop(uint32_t handle)
{
    auto channel = channelOrFail(handle);
    if (!channel)
        return 0;
    channel->stop();
    return ok();
}

BASSAPI BASSBOOL BASS_ChannelPause(uint32_t handle)
{
    auto channel = channelOrFail(handle);
    int error = BASS_OK;
    // pause() fills error with its own reason, which fail records.
    return channel ? (channel->pause(error) ? ok() : fail(error)) : 0;
}

BASSAPI BASSBOOL BASS_ChannelResume(uint32_t handle)
{
    auto channel = channelOrFail(handle);
    int error = BASS_OK;
    return channel ? (channel->resume(error) ? ok() : fail(error)) : 0;
}

BASSAPI BASSBOOL BASS_ChannelSetAttributes(uint32_t handle, int freq, int volume, int pan)
{
    auto channel = channelOrFail(handle);
    int error = BASS_OK;
    return channel ? (channel->setAttributes(freq, volume, pan, error) ? ok() : fail(error)) : 0;
}

BASSAPI BASSBOOL BASS_ChannelGetAttributes(uint32_t handle, uint32_t* freq, uint32_t* volume, int* pan)
{
    auto channel = channelOrFail(handle);
    if (!channel)
        return 0;
    channel->attributes(freq, volume, pan);
    return ok();
}

BASSAPI BASSBOOL BASS_ChannelSlideAttributes(uint32_t handle, int, int, int, uint32_t)
{
    // Sliding is not offered: a valid handle fails with BASS_ERROR_NOTAVAIL.
    return channelOrFail(handle) ? fail(BASS_ERROR_NOTAVAIL) : 0;
}

BASSAPI uint32_t BASS_ChannelIsSliding(uint32_t handle)
{
    // Nothing ever slides, so a valid handle answers 0.
    return channelOrFail(handle) ? ok(0u) : 0u;
}

BASSAPI BASSBOOL BASS_ChannelSetPosition(uint32_t handle, int64_t pos)
{
    auto channel = channelOrFail(handle);
    int error = BASS_OK;
    return channel ? (channel->setPosition(pos, error) ? ok() : fail(error)) : 0;
}

BASSAPI int64_t BASS_ChannelGetPosition(uint32_t handle)
{
    auto channel = channelOrFail(handle);
    return channel ? ok(channel->position()) : -1;
}

BASSAPI float BASS_ChannelBytes2Seconds(uint32_t handle, int64_t pos)
{
    auto channel = channelOrFail(handle);
    if (!channel)
        return -1.0f;
    if (pos < 0)
        return fail(BASS_ERROR_ILLPARAM, -1.0f);
    // Bytes divided by bytes per second: with 4 bytes per frame at 44100 Hz, 176400 bytes give 1.0
    // s.
    return ok(float(double(pos) / (double(channel->bytesPerFrame()) * channel->sourceRate())));
}

BASSAPI int64_t BASS_ChannelSeconds2Bytes(uint32_t handle, float pos)
{
    auto channel = channelOrFail(handle);
    if (!channel)
        return -1;
    // Written as !(pos >= 0) so a NaN is rejected too, which pos < 0 would let through.
    if (!(pos >= 0.0f))
        return fail<int64_t>(BASS_ERROR_ILLPARAM, -1);
    // Rounds to a whole frame first, so the answer is always frame-aligned: 0.5 s at 44100 Hz is
    // 22050 frames, 88200 bytes at 4 bytes per frame.
    const auto frames = int64_t(std::llround(double(pos) * channel->sourceRate()));
    return ok(frames * channel->bytesPerFrame());
}

BASSAPI uint32_t BASS_ChannelGetLevel(uint32_t handle)
{
    auto channel = channelOrFail(handle);
    if (!channel)
        return uint32_t(-1);
    // The level is only reported while the channel plays; paused or stopped channels fail with
    // BASS_ERROR_NOPLAY.
    if (channel->activity() != BASS_ACTIVE_PLAYING)
        return fail<uint32_t>(BASS_ERROR_NOPLAY, uint32_t(-1));
    return ok(channel->level());
}

BASSAPI uint32_t BASS_ChannelGetData(uint32_t handle, void* buffer, uint32_t length)
{
    auto channel = channelOrFail(handle);
    if (!channel)
        return uint32_t(-1);
    if (!buffer)
        return fail<uint32_t>(BASS_ERROR_ILLPARAM, uint32_t(-1));
    // Lengths below BASS_DATA_FFT512 are byte counts of recent PCM; BASS_DATA_FFT512 and the next
    // two values select an FFT instead.
    if (length < BASS_DATA_FFT512)
        return ok(channel->recentPcm(buffer, length));
    const uint32_t which = length - BASS_DATA_FFT512;
    if (which > 2)
        return fail<uint32_t>(BASS_ERROR_ILLPARAM, uint32_t(-1));
    // which 0, 1, 2 give 512, 1024, 2048 points; the answer is the byte size of size / 2 floats,
    // so 2048 points fill 4096 bytes.
    const std::size_t size = std::size_t(512) << which;
    channel->fft(size, static_cast<float*>(buffer));
    return ok(uint32_t(size / 2 * sizeof(float)));
}

BASSAPI HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint64_t param, SYNCPROC* proc,
                                  void* user)
{
    auto mixer = mixerOrFail();
    auto channel = channelOrFail(handle);
    if (!channel)
        return 0;
    // ONETIME and MIXTIME are stripped only for this check; addSync gets the full type.
    const uint32_t kind = type & ~(BASS_SYNC_ONETIME | BASS_SYNC_MIXTIME);
    if (kind != BASS_SYNC_END && kind != BASS_SYNC_POS)
        return fail<HSYNC>(BASS_ERROR_ILLTYPE, 0);
    if (!proc)
        return fail<HSYNC>(BASS_ERROR_ILLPARAM, 0);
    // Sync handles come from the mixer's newHandle, the same call that numbers channels.
    return ok(channel->addSync(mixer->newHandle(), type, param, proc, user));
}

BASSAPI BASSBOOL BASS_ChannelRemoveSync(uint32_t handle, HSYNC sync)
{
    auto channel = channelOrFail(handle);
    return channel ? (channel->removeSync(sync) ? ok() : fail(BASS_ERROR_HANDLE)) : 0;
}

BASSAPI HDSP BASS_ChannelSetDSP(uint32_t handle, DSPPROC* proc, void* user)
{
    auto mixer = mixerOrFail();
    auto channel = channelOrFail(handle);
    if (!channel)
        return 0;
    if (!proc)
        return fail<HDSP>(BASS_ERROR_ILLPARAM, 0);
    const HDSP dsp = mixer->newHandle();
    channel->addDsp(dsp, proc, user);
    return ok(dsp);
}

BASSAPI BASSBOOL BASS_ChannelRemoveDSP(uint32_t handle, HDSP dsp)
{
    auto channel = channelOrFail(handle);
    return channel ? (channel->removeDsp(dsp) ? ok() : fail(BASS_ERROR_HANDLE)) : 0;
}

BASSAPI HFX BASS_ChannelSetFX(uint32_t handle, uint32_t type)
{
    auto mixer = mixerOrFail();
    auto channel = channelOrFail(handle);
    if (!channel)
        return 0;
    // The effect is built for the channel's source rate and channel count; a null answer means the
    // type is not one createEffect makes.
    auto effect = sound::createEffect(type, channel->sourceRate(), channel->channelCount());
    if (!effect)
        return fail<HFX>(BASS_ERROR_ILLTYPE, 0);
    const HFX fx = mixer->newHandle();
    channel->addEffect(fx, std::move(effect));
    // Registering the owner lets BASS_FXSetParameters and BASS_FXGetParameters, which get only the
    // HFX, find the channel through effectOwner.
    mixer->registerEffect(fx, handle);
    return ok(fx);
}

BASSAPI BASSBOOL BASS_ChannelRemoveFX(uint32_t handle, HFX fx)
{
    auto mixer = mixerOrFail();
    auto channel = channelOrFail(handle);
    if (!channel)
        return 0;
    // forgetEffect runs only once the channel has dropped the effect, so an HFX of another channel
    // fails with BASS_ERROR_HANDLE and stays registered.
    if (!channel->removeEffect(fx))
        return fail(BASS_ERROR_HANDLE);
    mixer->forgetEffect(fx);
    return ok();
}

namespace {

// Shared by the two FX parameter calls: set is true for BASS_FXSetParameters and false for
// BASS_FXGetParameters.
BASSBOOL effectParameters(HFX fx, void* params, bool set)
{
    auto mixer = mixerOrFail();
    if (!mixer)
        return 0;
    auto channel = mixer->effectOwner(fx);
    if (!channel)
        return fail(BASS_ERROR_HANDLE);
    if (!params)
        return fail(BASS_ERROR_ILLPARAM);
    // A parameter block the effect rejects is reported as BASS_ERROR_ILLPARAM.
    return channel->effectParameters(fx, params, set) ? ok() : fail(BASS_ERROR_ILLPARAM);
}

} // namespace

BASSAPI BASSBOOL BASS_FXSetParameters(HFX handle, void* params)
{
    return effectParameters(handle, params, true);
}

BASSAPI BASSBOOL BASS_FXGetParameters(HFX handle, void* params)
{
    return effectParameters(handle, params, false);
}

BASSAPI BASSBOOL BASS_ChannelSetLink(uint32_t handle, uint32_t)
{
    // Channel links are not offered; a valid handle fails with BASS_ERROR_NOTAVAIL here and in
    // BASS_ChannelRemoveLink.
    return channelOrFail(handle) ? fail(BASS_ERROR_NOTAVAIL) : 0;
}

BASSAPI BASSBOOL BASS_ChannelRemoveLink(uint32_t handle, uint32_t)
{
    return channelOrFail(handle) ? fail(BASS_ERROR_NOTAVAIL) : 0;
}
