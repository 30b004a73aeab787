#pragma once

// DecoderPlugin: the Winamp 2 input module of a decoder plug-in. A plug-in names itself and
// its decoder; this part plays the file through the host's output: it opens the output,
// decodes on a thread of its own, waits for room before each write, seeks when asked (and
// flushes the output to the new time), pauses, and posts the end of the file once per play.
//
// Threads: the host calls the module's functions on its user-interface thread. The decoding
// thread owns the decoder while it runs; Play starts it, Stop ends it and waits for it. The
// user-interface thread talks to it only through atomics (stop, seek request, pause).
// GetFileInfo of another file opens a decoder of its own on the calling thread.
//
//   static const DecoderPluginTraits traits{"FLAC decoder", "flac;fla\0FLAC audio (*.flac)\0", &makeFlacDecoder,
//                                       "About text"};
//   extern "C" WINAMP_EXPORT In_Module* winampGetInModule2() { return decoderPluginModule(traits); }

#include "plugins/shared/PluginDecoder.h"
#include "winamp/WinampPlugin.h"

struct DecoderPluginTraits {
    const char* description;
    const char* fileExtensions;  // the In_Module's FileExtensions block
    PluginDecoderFactory makeDecoder;
    const char* aboutText;
};

// The plug-in's one module record, filled from `traits` on the first call.
In_Module* decoderPluginModule(const DecoderPluginTraits& traits);
