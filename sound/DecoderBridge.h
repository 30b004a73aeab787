#pragma once

// How the WMA add-on (libbasswma.so) hands its decoder to libbass.so: a plain C record of
// callbacks, so the add-on's channels live in the one mixer and every BASS_Channel* call works
// on them. This is libbass.so's only export beyond the BASS_* names.
//
//   OrvaneSoundDecoder d{ctx, 44100, 2, frames, &readFn, &seekFn, &closeFn};
//   HSTREAM h = OrvaneSound_StreamCreateDecoder(&d, 0);   // 0: see BASS_ErrorGetCode()
//
// Ownership of the context passes to the library with the call: close(context) runs when the
// stream is freed, or at once when the stream cannot be made. read and seek run on the mixing
// thread or the thread that seeks, one at a time.

#include "sound/Bass.h"

#include <cstddef>
#include <cstdint>

struct OrvaneSoundDecoder {
    void* context;
    uint32_t sampleRate;
    uint32_t channels;
    int64_t lengthFrames; // -1 when unknown
    size_t (*read)(void* context, int16_t* out, size_t frames);
    int (*seek)(void* context, int64_t frame); // non-zero on success
    void (*close)(void* context);
};

BASSAPI HSTREAM OrvaneSound_StreamCreateDecoder(const OrvaneSoundDecoder* decoder, uint32_t flags);
