#pragma once

// The MusicBrainz disc id of a table of contents, computed as libdiscid computes it: the SHA-1
// of the first and last track numbers (two hexadecimal digits each) and 100 frame offsets
// (eight digits each: the lead-out, then tracks 1 to 99, 0 for a track that is not there),
// offsets counted with the 150-frame lead-in, all upper case; the digest in base64 with '.',
// '_' and '-' for '+', '/' and '='. 28 characters.
//
// A disc whose last track is data (an Enhanced CD) is identified by its audio session, as a
// drive reports it to libdiscid: the data track is left out and the lead-out is taken 11400
// frames before the data track starts.
//
//   const std::string id = musicBrainzDiscId(toc);   // "" for a TOC that is not a disc

#include "cdaudio/CdAudio.h"

#include <string>

std::string musicBrainzDiscId(const CDToc& toc);

// The disc's TOC as the web service's "toc" parameter takes it: first track, last track,
// lead-out and the track offsets, separated by '+'. Empty for a TOC that is not a disc.
std::string musicBrainzTocParameter(const CDToc& toc);
