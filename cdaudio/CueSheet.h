#pragma once

// A cue sheet read into plain records. Only the commands that shape the disc are kept
// (FILE, TRACK, INDEX, PREGAP, POSTGAP); titles, performers, REM and the like are skipped.
// Parsing touches no file: the image code resolves the FILE names afterwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cdaudio {

enum class CueFileType { Binary, Motorola, Wave };

struct CueFile {
    std::string name;    // as written in the sheet (relative to the sheet's folder unless absolute)
    CueFileType type = CueFileType::Binary;
};

struct CueTrack {
    int number = 0;
    int file = 0;            // index into CueSheet::files: the file of INDEX 01
    // The file of INDEX 00 when the sheet puts it in an earlier FILE than INDEX 01 (the gap
    // stored at the end of the previous track's file); -1 otherwise.
    int pregapFile = -1;
    bool audio = true;
    int sectorBytes = 2352;  // bytes one frame takes in the file
    // Frame positions within the file (index00 within pregapFile when there is one). index00 < 0
    // when the sheet has no INDEX 00.
    std::int64_t index00 = -1;
    std::int64_t index01 = -1;
    std::int64_t pregap = 0;   // frames of silence not stored in the file, before the track
    std::int64_t postgap = 0;  // frames of silence not stored in the file, after the track
};

struct CueSheet {
    std::vector<CueFile> files;
    std::vector<CueTrack> tracks;
};

struct CueParseResult {
    bool ok = false;
    CueSheet sheet;
    int errorLine = 0;      // 1-based line of the fault, 0 when it concerns the whole sheet
    std::string error;      // what is wrong, for messages and tests
};

// Reads the text of a cue sheet. Rejects what would give a disc without a clear layout:
// no track, a track without INDEX 01, track numbers that do not follow one another, positions
// that run backwards within a file, unknown FILE types or track modes, malformed times.
CueParseResult parseCueSheet(std::string_view text);

// "mm:ss:ff" to frames; -1 when malformed (seconds < 60, frames < 75 required).
std::int64_t parseCueTime(std::string_view text);

}  // namespace cdaudio
