#pragma once

// The sound library's C interface, as exported by libbass.so (version 1.7 word layout).
//
// The player loads libbass.so from its program folder with dlopen and binds every name below
// with dlsym; each pointer type is spelled decltype(&BASS_Name). Sound goes to the default SDL2
// output device; files are decoded with libsndfile (WAV and other PCM), libmpg123 (MP3),
// libvorbisfile (Ogg Vorbis) and libopenmpt (tracker music).
//
//   BASS_Init(-1, 44100, 0, window);       // opens the default device, output paused
//   BASS_Start();                          // output runs
//   HSTREAM s = BASS_StreamCreateFile(0, path, 0, 0, 0);   // 0: BASS_ErrorGetCode() says why
//   BASS_ChannelSetSync(s, BASS_SYNC_END, 0, onEnd, user); // onEnd runs on the mixing thread
//   BASS_StreamPlay(s, 0, 0);
//   int64_t pos = BASS_ChannelGetPosition(s);             // bytes of 16-bit PCM
//   BASS_StreamFree(s); BASS_Free();
//
// Failure: every call that fails returns 0, FALSE, a null pointer or -1 (as stated per call)
// and leaves the reason for BASS_ErrorGetCode() on the calling thread; nothing is half done.
// Calls the suite does not use (3D, EAX, samples, CD, recording, net streams) answer
// BASS_ERROR_NOTAVAIL (or BASS_ERROR_NO3D / BASS_ERROR_NOEAX) and change nothing.
//
// Threads: every call may be made from any thread while the mixer runs. Stream readers, DSP
// callbacks and sync callbacks run on the library's mixing thread; once BASS_StreamFree,
// BASS_MusicFree, BASS_ChannelRemoveDSP or BASS_ChannelRemoveSync has returned (on any other
// thread) the callback concerned never runs again. Callbacks may call back into the library.
//
// Positions and lengths are bytes of the channel's own PCM (16-bit, or 8-bit for a user
// stream made with BASS_SAMPLE_8BITS) at its own rate and channel count.

#include <cstdint>

#define BASSAPI extern "C" __attribute__((visibility("default")))

typedef uint32_t HMUSIC;   // music channel
typedef uint32_t HSAMPLE;  // sample
typedef uint32_t HCHANNEL; // sample playback channel
typedef uint32_t HSTREAM;  // file or user stream
typedef uint32_t HSYNC;    // sync on a channel
typedef uint32_t HDSP;     // DSP callback on a channel
typedef uint32_t HFX;      // effect on a channel

// Booleans are 32-bit ints: 0 false, anything else true. User values are pointer-sized.
typedef int BASSBOOL;

#define BASS_VERSION_WORD 0x00070001u // major 1 in the low word, minor 7 in the high word

// Error codes (BASS_ErrorGetCode)
#define BASS_OK 0
#define BASS_ERROR_MEM 1
#define BASS_ERROR_FILEOPEN 2
#define BASS_ERROR_DRIVER 3
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_POSITION 7
#define BASS_ERROR_INIT 8
#define BASS_ERROR_START 9
#define BASS_ERROR_ALREADY 14
#define BASS_ERROR_NOPAUSE 16
#define BASS_ERROR_NOCHAN 18
#define BASS_ERROR_ILLTYPE 19
#define BASS_ERROR_ILLPARAM 20
#define BASS_ERROR_NO3D 21
#define BASS_ERROR_NOEAX 22
#define BASS_ERROR_DEVICE 23
#define BASS_ERROR_NOPLAY 24
#define BASS_ERROR_FREQ 25
#define BASS_ERROR_NOTFILE 27
#define BASS_ERROR_NOHW 29
#define BASS_ERROR_EMPTY 31
#define BASS_ERROR_CREATE 33
#define BASS_ERROR_NOFX 34
#define BASS_ERROR_NOTAVAIL 37
#define BASS_ERROR_DECODE 38
#define BASS_ERROR_FILEFORM 41
#define BASS_ERROR_UNKNOWN (-1)

// Sample, stream and music flags (BASS_StreamCreate*, BASS_MusicLoad, BASS_ChannelGetFlags)
#define BASS_SAMPLE_8BITS 1
#define BASS_SAMPLE_MONO 2
#define BASS_SAMPLE_LOOP 4

// BASS_ChannelIsActive
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_PAUSED 3

// Sync types (BASS_ChannelSetSync); BASS_SYNC_ONETIME may be added to either
#define BASS_SYNC_POS 0 // param: byte position
#define BASS_SYNC_END 2 // the channel has played to its end
#define BASS_SYNC_MIXTIME 0x40000000u
#define BASS_SYNC_ONETIME 0x80000000u

// BASS_ChannelGetData: a length below 0x80000000 asks for that many bytes of the most recent
// sample data (16-bit, after DSP callbacks and effects); these ask for FFT magnitudes (Hann window; a full-scale sine at a bin's centre
// gives 1.0 in that bin), channels mixed to one.
#define BASS_DATA_FFT512 0x80000000u  // 256 floats
#define BASS_DATA_FFT1024 0x80000001u // 512 floats
#define BASS_DATA_FFT2048 0x80000002u // 1024 floats

// Effect types (BASS_ChannelSetFX)
#define BASS_FX_ECHO 3
#define BASS_FX_PARAMEQ 7
#define BASS_FX_REVERB 8

// BASS_GetInfo record: 48 bytes; set size before the call.
struct BASS_INFO {
    uint32_t size;    // sizeof(BASS_INFO)
    uint32_t flags;   // device capabilities (none reported)
    uint32_t hwsize;  // hardware memory
    uint32_t hwfree;
    uint32_t freesam; // free sample slots in hardware
    uint32_t free3d;
    uint32_t minrate; // sample rates the output takes
    uint32_t maxrate;
    uint32_t eax;     // EAX support (0)
    uint32_t a3d;     // A3D support (0)
    uint32_t dsver;   // effects level: 8 or above means BASS_ChannelSetFX is available
    uint32_t latency; // output latency in milliseconds
};
static_assert(sizeof(BASS_INFO) == 48, "BASS_INFO is 48 bytes");

struct BASS_3DVECTOR {
    float x, y, z;
};

struct BASS_SAMPLE {
    uint32_t freq, volume;
    int32_t pan;
    uint32_t flags, length, max;
    uint32_t mode3d;
    float mindist, maxdist;
    uint32_t iangle, oangle, outvol;
    uint32_t vam, priority;
};

struct BASS_RECORDINFO {
    uint32_t size, flags, formats, inputs;
    BASSBOOL singlein;
};

// Effect parameter records (BASS_FXSetParameters / BASS_FXGetParameters)
struct BASS_FXPARAMEQ {
    float fCenter;    // Hz, 80 .. 16000 (and below half the channel's rate)
    float fBandwidth; // semitones, 1 .. 36
    float fGain;      // dB, -15 .. 15
};
struct BASS_FXECHO {
    float fWetDryMix;   // percent of the echo in the output, 0 .. 100
    float fFeedback;    // percent fed back, 0 .. 100
    float fLeftDelay;   // ms, 1 .. 2000
    float fRightDelay;  // ms, 1 .. 2000
    BASSBOOL lPanDelay; // true: each repeat swaps sides
};
struct BASS_FXREVERB {
    float fInGain;          // dB, -96 .. 0
    float fReverbMix;       // dB, -96 .. 0
    float fReverbTime;      // ms, 0.001 .. 3000
    float fHighFreqRTRatio; // 0.001 .. 0.999
};

// Stream reader: fill buffer with up to length bytes and return how many; a result below
// length (or with BASS_STREAMPROC_END added) ends the stream after those bytes.
#define BASS_STREAMPROC_END 0x80000000u
typedef uint32_t(STREAMPROC)(HSTREAM handle, void* buffer, uint32_t length, void* user);
// Sync callback: data is 0 for BASS_SYNC_END and BASS_SYNC_POS.
typedef void(SYNCPROC)(HSYNC handle, uint32_t channel, uint32_t data, void* user);
// DSP callback: changes length bytes of the channel's PCM in place, always 16-bit samples at
// the channel's own rate and channel count (an 8-bit user stream's data is widened first).
typedef void(DSPPROC)(HDSP handle, uint32_t channel, void* buffer, uint32_t length, void* user);
typedef BASSBOOL(RECORDPROC)(void* buffer, uint32_t length, void* user);

// Library and device
BASSAPI uint32_t BASS_GetVersion();
BASSAPI const char* BASS_GetDeviceDescription(int device); // null past the last device
// How much sound the device asks for at a time, from the next BASS_Init on: 0.01..2 s asked
// (default 0.2), rounded down to a power of two of 256..8192 frames; returns the length in
// force. Positions count what has been mixed, so what is
// heard trails them by up to this much.
BASSAPI float BASS_SetBufferLength(float seconds);
BASSAPI void BASS_SetGlobalVolumes(int music, int sample, int stream); // 0..100, -1 unchanged
BASSAPI void BASS_GetGlobalVolumes(uint32_t* music, uint32_t* sample, uint32_t* stream);
BASSAPI void BASS_SetLogCurves(BASSBOOL volume, BASSBOOL pan);
BASSAPI void BASS_Set3DAlgorithm(uint32_t algorithm);
BASSAPI uint32_t BASS_ErrorGetCode();
BASSAPI BASSBOOL BASS_Init(int device, uint32_t freq, uint32_t flags, void* window);
BASSAPI void BASS_Free();
BASSAPI void* BASS_GetDSoundObject(uint32_t object);
BASSAPI void BASS_GetInfo(BASS_INFO* info);
BASSAPI float BASS_GetCPU();
BASSAPI BASSBOOL BASS_Start();
BASSAPI BASSBOOL BASS_Stop();
BASSAPI BASSBOOL BASS_Pause();
BASSAPI BASSBOOL BASS_SetVolume(uint32_t volume); // output level 0..100
BASSAPI int BASS_GetVolume();                     // -1 on error
BASSAPI BASSBOOL BASS_Update();

// 3D and EAX (not available)
BASSAPI BASSBOOL BASS_Set3DFactors(float distf, float rollf, float doppf);
BASSAPI BASSBOOL BASS_Get3DFactors(float* distf, float* rollf, float* doppf);
BASSAPI BASSBOOL BASS_Set3DPosition(const BASS_3DVECTOR* pos, const BASS_3DVECTOR* vel,
                                    const BASS_3DVECTOR* front, const BASS_3DVECTOR* top);
BASSAPI BASSBOOL BASS_Get3DPosition(BASS_3DVECTOR* pos, BASS_3DVECTOR* vel, BASS_3DVECTOR* front,
                                    BASS_3DVECTOR* top);
BASSAPI void BASS_Apply3D();
BASSAPI BASSBOOL BASS_SetEAXParameters(int env, float vol, float decay, float damp);
BASSAPI BASSBOOL BASS_GetEAXParameters(uint32_t* env, float* vol, float* decay, float* damp);
BASSAPI void BASS_SetCLSID(void* clsid);

// Music (MOD, S3M, XM, IT and the other formats libopenmpt reads)
BASSAPI HMUSIC BASS_MusicLoad(BASSBOOL mem, void* file, uint32_t offset, uint32_t length,
                              uint32_t flags);
BASSAPI void BASS_MusicFree(HMUSIC handle);
BASSAPI const char* BASS_MusicGetName(HMUSIC handle); // valid until the music is freed
BASSAPI int64_t BASS_MusicGetLength(HMUSIC handle, BASSBOOL playlen); // bytes, or orders; -1
BASSAPI BASSBOOL BASS_MusicPlay(HMUSIC handle);
BASSAPI BASSBOOL BASS_MusicPlayEx(HMUSIC handle, uint32_t pos, int flags, BASSBOOL reset);
BASSAPI BASSBOOL BASS_MusicSetAmplify(HMUSIC handle, uint32_t amp);
BASSAPI BASSBOOL BASS_MusicSetPanSep(HMUSIC handle, uint32_t pan);
BASSAPI BASSBOOL BASS_MusicSetPositionScaler(HMUSIC handle, uint32_t scale);
BASSAPI BASSBOOL BASS_MusicSetChannelVol(HMUSIC handle, uint32_t channel, uint32_t volume);
BASSAPI uint32_t BASS_MusicGetChannelVol(HMUSIC handle, uint32_t channel);
BASSAPI BASSBOOL BASS_MusicPreBuf(HMUSIC handle);

// Samples (not available)
BASSAPI HSAMPLE BASS_SampleLoad(BASSBOOL mem, void* file, uint32_t offset, uint32_t length,
                                uint32_t max, uint32_t flags);
BASSAPI void* BASS_SampleCreate(uint32_t length, uint32_t freq, uint32_t max, uint32_t flags);
BASSAPI HSAMPLE BASS_SampleCreateDone();
BASSAPI void BASS_SampleFree(HSAMPLE handle);
BASSAPI BASSBOOL BASS_SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info);
BASSAPI BASSBOOL BASS_SampleSetInfo(HSAMPLE handle, BASS_SAMPLE* info);
BASSAPI HCHANNEL BASS_SamplePlay(HSAMPLE handle);
BASSAPI HCHANNEL BASS_SamplePlayEx(HSAMPLE handle, uint32_t start, int freq, int volume, int pan,
                                   BASSBOOL loop);
BASSAPI HCHANNEL BASS_SamplePlay3D(HSAMPLE handle, BASS_3DVECTOR* pos, BASS_3DVECTOR* orient,
                                   BASS_3DVECTOR* vel);
BASSAPI HCHANNEL BASS_SamplePlay3DEx(HSAMPLE handle, BASS_3DVECTOR* pos, BASS_3DVECTOR* orient,
                                     BASS_3DVECTOR* vel, uint32_t start, int freq, int volume,
                                     BASSBOOL loop);
BASSAPI BASSBOOL BASS_SampleStop(HSAMPLE handle);

// Streams
BASSAPI HSTREAM BASS_StreamCreate(uint32_t freq, uint32_t flags, STREAMPROC* proc, void* user);
BASSAPI HSTREAM BASS_StreamCreateFile(BASSBOOL mem, void* file, uint32_t offset, uint32_t length,
                                      uint32_t flags); // mem false, offset 0, length 0 only
BASSAPI HSTREAM BASS_StreamCreateURL(const char* url, uint32_t offset, uint32_t flags,
                                     const char* save);
BASSAPI void BASS_StreamFree(HSTREAM handle);
BASSAPI int64_t BASS_StreamGetLength(HSTREAM handle); // bytes; -1 on error
BASSAPI const char* BASS_StreamGetTags(HSTREAM handle, uint32_t tags);
// flush true drops what was decoded ahead and not yet heard (a user stream is asked again).
BASSAPI BASSBOOL BASS_StreamPlay(HSTREAM handle, BASSBOOL flush, uint32_t flags);
BASSAPI BASSBOOL BASS_StreamPreBuf(HSTREAM handle);
BASSAPI uint32_t BASS_StreamGetFilePosition(HSTREAM handle, uint32_t mode);
// Gapless playback (this library's own addition): the file is joined to the end of the
// stream, sample for sample, when it has the stream's rate and channel count. Answers the
// stream's byte position at which the file starts (positions and the length run on across the
// join; a BASS_SYNC_POS at that byte tells when it is reached), or -1: BASS_ERROR_FORMAT for
// another rate or channel count, BASS_ERROR_NOTFILE for a user stream, BASS_ERROR_NOTAVAIL
// once the stream has decoded its end (open the file as a stream of its own then), the file's
// own open errors otherwise. Queue the next file well before the end (a few seconds ahead).
BASSAPI int64_t BASS_StreamQueueFile(HSTREAM handle, const char* file);

// CD (not available here: the suite reads CDs through its own layer)
BASSAPI BASSBOOL BASS_CDInit(const char* drive, uint32_t flags);
BASSAPI void BASS_CDFree();
BASSAPI BASSBOOL BASS_CDInDrive();
BASSAPI BASSBOOL BASS_CDPlay(uint32_t track, BASSBOOL loop, BASSBOOL wait);
BASSAPI uint32_t BASS_CDGetTracks();
BASSAPI uint32_t BASS_CDGetTrackLength(uint32_t track);
BASSAPI const char* BASS_CDGetID(uint32_t id);
BASSAPI BASSBOOL BASS_CDDoor(BASSBOOL open);

// Channels (streams and music)
BASSAPI uint32_t BASS_ChannelGetFlags(uint32_t handle); // -1 on error
// Stops; BASS_StreamPlay goes on from the position heard, a user stream with fresh data.
BASSAPI BASSBOOL BASS_ChannelStop(uint32_t handle);
BASSAPI BASSBOOL BASS_ChannelPause(uint32_t handle);
BASSAPI BASSBOOL BASS_ChannelResume(uint32_t handle);
// freq: playback rate in Hz (100..100000), volume 0..100, pan -100..100; -1 leaves one as is.
BASSAPI BASSBOOL BASS_ChannelSetAttributes(uint32_t handle, int freq, int volume, int pan);
BASSAPI BASSBOOL BASS_ChannelGetAttributes(uint32_t handle, uint32_t* freq, uint32_t* volume,
                                           int* pan);
BASSAPI BASSBOOL BASS_ChannelSlideAttributes(uint32_t handle, int freq, int volume, int pan,
                                             uint32_t time);
BASSAPI uint32_t BASS_ChannelIsSliding(uint32_t handle);
BASSAPI BASSBOOL BASS_ChannelSet3DAttributes(uint32_t handle, int mode, float min, float max,
                                             int iangle, int oangle, int outvol);
BASSAPI BASSBOOL BASS_ChannelGet3DAttributes(uint32_t handle, uint32_t* mode, float* min,
                                             float* max, uint32_t* iangle, uint32_t* oangle,
                                             uint32_t* outvol);
BASSAPI BASSBOOL BASS_ChannelSet3DPosition(uint32_t handle, BASS_3DVECTOR* pos,
                                           BASS_3DVECTOR* orient, BASS_3DVECTOR* vel);
BASSAPI BASSBOOL BASS_ChannelGet3DPosition(uint32_t handle, BASS_3DVECTOR* pos,
                                           BASS_3DVECTOR* orient, BASS_3DVECTOR* vel);
BASSAPI BASSBOOL BASS_ChannelSetEAXMix(uint32_t handle, float mix);
BASSAPI BASSBOOL BASS_ChannelGetEAXMix(uint32_t handle, float* mix);
BASSAPI BASSBOOL BASS_ChannelSetPosition(uint32_t handle, int64_t pos); // bytes
BASSAPI int64_t BASS_ChannelGetPosition(uint32_t handle);               // bytes; -1 on error
BASSAPI uint32_t BASS_ChannelGetLevel(uint32_t handle); // left low word, right high word, 0..32768
BASSAPI uint32_t BASS_ChannelGetData(uint32_t handle, void* buffer, uint32_t length); // -1
BASSAPI HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint64_t param, SYNCPROC* proc,
                                  void* user);
BASSAPI BASSBOOL BASS_ChannelRemoveSync(uint32_t handle, HSYNC sync);
BASSAPI HDSP BASS_ChannelSetDSP(uint32_t handle, DSPPROC* proc, void* user);
BASSAPI BASSBOOL BASS_ChannelRemoveDSP(uint32_t handle, HDSP dsp);
BASSAPI HFX BASS_ChannelSetFX(uint32_t handle, uint32_t type);
BASSAPI BASSBOOL BASS_ChannelRemoveFX(uint32_t handle, HFX fx);
BASSAPI BASSBOOL BASS_FXSetParameters(HFX handle, void* params);
BASSAPI BASSBOOL BASS_FXGetParameters(HFX handle, void* params);
BASSAPI BASSBOOL BASS_ChannelSetLink(uint32_t handle, uint32_t chan);
BASSAPI BASSBOOL BASS_ChannelRemoveLink(uint32_t handle, uint32_t chan);
BASSAPI uint32_t BASS_ChannelIsActive(uint32_t handle);
BASSAPI float BASS_ChannelBytes2Seconds(uint32_t handle, int64_t pos); // negative on error
BASSAPI int64_t BASS_ChannelSeconds2Bytes(uint32_t handle, float pos); // whole frames; -1

// Recording and network (not available)
BASSAPI const char* BASS_RecordGetDeviceDescription(uint32_t device);
BASSAPI BASSBOOL BASS_RecordInit(int device);
BASSAPI void BASS_RecordFree();
BASSAPI BASSBOOL BASS_RecordGetInfo(BASS_RECORDINFO* info);
BASSAPI BASSBOOL BASS_RecordStart(uint32_t freq, uint32_t flags, RECORDPROC* proc, void* user);
BASSAPI const char* BASS_RecordGetInputName(uint32_t input);
BASSAPI BASSBOOL BASS_RecordSetInput(uint32_t input, uint32_t setting);
BASSAPI uint32_t BASS_RecordGetInput(uint32_t input);
BASSAPI uint32_t BASS_SetNetConfig(uint32_t option, uint32_t value);
