#pragma once

// A Nero image (.nrg) read into the disc it describes. The image is the audio and data
// sectors, then a chain of chunks (track tables, cue entries, CD-TEXT, session info) ending in
// "END!", then a footer pointing at the first chunk: "NERO" + 32-bit offset in the old layout,
// "NER5" + 64-bit offset in the new one. Disc-at-once images carry a DAOI/DAOX table, track-
// at-once images an ETNF/ETN2 table.
//
// Everything in the image is distrusted: every table is bounded before it is read (no read
// larger than a few kilobytes whatever a chunk claims), every offset and length is checked
// against the part of the file before the chunks, and a disc longer than any CD is refused.
// On failure the result names the fault and the byte offset where it was found.
//
// Pure and thread-free: bytes come through `read`, so the parser is fuzzed on memory.
//
//   NrgParseResult r = parseNrgImage(fileReader, fileSize);
//   if (!r.ok) report(r.errorOffset, r.error);
//   for (const NrgRun& run : r.runs) ...  // where each stretch of the disc lies in the file

#include "cdaudio/DiscSource.h"
#include "cdaudio/WaveData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cdaudio {

// A stretch of the disc: frames stored in the file from `byteOffset` on (2352 bytes each for
// audio), or silence the image only implies (the gap between track-at-once tracks).
struct NrgRun {
    std::uint32_t discStart = 0;
    std::uint32_t frames = 0;
    bool silence = false;
    std::uint64_t byteOffset = 0;
    bool audio = true;
};

struct NrgParseResult {
    bool ok = false;
    bool newLayout = false;        // NER5 footer, 64-bit tables
    bool discAtOnce = false;       // DAOI/DAOX rather than ETNF/ETN2
    DiscLayout layout;
    std::vector<NrgRun> runs;      // in disc order
    std::uint64_t audioEnd = 0;    // no sector lies at or beyond this byte (the first chunk)
    std::uint64_t errorOffset = 0; // where the fault was found
    std::string error;
};

NrgParseResult parseNrgImage(const ByteReader& read, std::uint64_t fileSize);

}  // namespace cdaudio
