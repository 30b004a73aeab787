// in_opus: plays Ogg Opus files (libopusfile), seekable, with the file's tags as its title.

#include "plugins/in_opus/OpusDecoder.h"
#include "plugins/shared/DecoderPlugin.h"

namespace {

const DecoderPluginTraits opusPlugin{
    "Orvane Opus decoder 1.0", "opus\0Ogg Opus files (*.opus)\0", &makeOpusDecoder,
    "Orvane Opus decoder 1.0\nPlays Ogg Opus files through libopusfile."};

} // namespace

extern "C" WINAMP_EXPORT In_Module* winampGetInModule2()
{
    return decoderPluginModule(opusPlugin);
}
