// in_flac: plays FLAC files (libFLAC), seekable, with the file's tags as its title.

#include "plugins/in_flac/FlacDecoder.h"
#include "plugins/shared/DecoderPlugin.h"

namespace {

const DecoderPluginTraits flacPlugin{
    "Orvane FLAC decoder 1.0", "flac;fla\0FLAC audio files (*.flac;*.fla)\0", &makeFlacDecoder,
    "Orvane FLAC decoder 1.0\nPlays FLAC files through libFLAC."};

} // namespace

extern "C" WINAMP_EXPORT In_Module* winampGetInModule2()
{
    return decoderPluginModule(flacPlugin);
}
