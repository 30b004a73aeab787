#pragma once

// The WMA add-on's C interface, as exported by libbasswma.so. It needs libbass.so (found
// beside it) and plays through that library's mixer: a WMA stream's handle is a libbass
// stream, so pause, resume, stop, activity and byte/time conversions use the BASS_Channel*
// calls, and its positions are bytes of 16-bit PCM at the file's rate and channel count.
//
//   HSTREAM s = BASS_WMA_StreamCreateFile(0, path, 0, 0, 0);  // 0: BASS_WMA_ErrorGetCode()
//   BASS_WMA_StreamPlay(s, 0, 0);
//   BASS_WMA_ChannelSetSync(s, BASS_SYNC_END, 0, onEnd, user);
//   BASS_WMA_StreamFree(s);
//
// Decoding is FFmpeg's (WMA 1, 2, Pro and Lossless in ASF files); the codec's delay is removed,
// so the audio is sample-aligned with what was encoded. Encoding and network broadcasting are
// not offered: those calls answer BASS_ERROR_NOTAVAIL and change nothing.
// Threads and failures as in Bass.h; errors are kept per thread.

#include "sound/Bass.h"

#define BASSWMAAPI extern "C" __attribute__((visibility("default")))

typedef uint32_t HWMENCODE;
typedef void(CLIENTCONNECTPROC)(HWMENCODE handle, BASSBOOL connect, const char* ip, void* user);

BASSWMAAPI uint32_t BASS_WMA_ErrorGetCode();
BASSWMAAPI HSTREAM BASS_WMA_StreamCreateFile(BASSBOOL mem, void* file, uint32_t offset, uint32_t length,
                                             uint32_t flags); // mem false, offset 0, length 0 only
BASSWMAAPI void BASS_WMA_StreamFree(HSTREAM handle);
BASSWMAAPI int64_t BASS_WMA_StreamGetLength(HSTREAM handle); // bytes; -1 on error
// "name=value" texts, each ended by a NUL and the list by another; valid until the free.
BASSWMAAPI const char* BASS_WMA_StreamGetTags(HSTREAM handle);
BASSWMAAPI BASSBOOL BASS_WMA_StreamPlay(HSTREAM handle, BASSBOOL flush, uint32_t flags);
BASSWMAAPI BASSBOOL BASS_WMA_ChannelSetPosition(HSTREAM handle, int64_t pos);
BASSWMAAPI int64_t BASS_WMA_ChannelGetPosition(HSTREAM handle);
BASSWMAAPI HSYNC BASS_WMA_ChannelSetSync(HSTREAM handle, uint32_t type, uint64_t param, SYNCPROC* proc,
                                         void* user);
BASSWMAAPI BASSBOOL BASS_WMA_ChannelRemoveSync(HSTREAM handle, HSYNC sync);
BASSWMAAPI void* BASS_WMA_GetIWMReader(HSTREAM handle);
BASSWMAAPI const uint32_t* BASS_WMA_EncodeGetRates(uint32_t freq, uint32_t flags);
BASSWMAAPI HWMENCODE BASS_WMA_EncodeOpenFile(uint32_t freq, uint32_t flags, uint32_t bitrate, const char* file);
BASSWMAAPI HWMENCODE BASS_WMA_EncodeOpenNetwork(uint32_t freq, uint32_t flags, uint32_t bitrate, uint32_t port,
                                                uint32_t clients);
BASSWMAAPI uint32_t BASS_WMA_EncodeGetPort(HWMENCODE handle);
BASSWMAAPI BASSBOOL BASS_WMA_EncodeSetNotify(HWMENCODE handle, CLIENTCONNECTPROC* proc, void* user);
BASSWMAAPI uint32_t BASS_WMA_EncodeGetClients(HWMENCODE handle);
BASSWMAAPI BASSBOOL BASS_WMA_EncodeSetTag(HWMENCODE handle, const char* tag, const char* text);
BASSWMAAPI BASSBOOL BASS_WMA_EncodeWrite(HWMENCODE handle, void* buffer, uint32_t length);
BASSWMAAPI void BASS_WMA_EncodeClose(HWMENCODE handle);
