#pragma once

// A cdrdao table of contents (.toc) read into plain records: per track the pieces its audio is
// made of (a stretch of a file, or silence) and where INDEX 01 falls. CD-TEXT, ISRC, flags and
// sub-indexes are read over. Parsing touches no file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cdaudio {

struct TocPiece {
    int file = -1;                // index into TocSheet::files; -1 for silence
    std::uint64_t byteStart = 0;  // where the piece starts in the file's audio (#offset + start)
    std::int64_t frames = -1;     // -1: up to the end of the file
    bool swap = false;            // SWAP: samples in the other byte order than the file kind's
};

struct TocTrack {
    int number = 0;
    bool audio = true;
    int sectorBytes = 2352;
    std::vector<TocPiece> pieces;
    // INDEX 01 lies `startFrames` into the track, or, when startAfterPieces >= 0, right after
    // that many pieces (START without a time).
    std::int64_t startFrames = 0;
    int startAfterPieces = -1;
};

struct TocSheet {
    std::vector<std::string> files;  // as written; each named once
    std::vector<TocTrack> tracks;
};

struct TocParseResult {
    bool ok = false;
    TocSheet sheet;
    int errorLine = 0;
    std::string error;
};

TocParseResult parseTocSheet(std::string_view text);

}  // namespace cdaudio
