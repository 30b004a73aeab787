#pragma once

// The names a disc carries itself: CD-TEXT titles and performers of the album and its tracks,
// read from a drive (libcdio) or from a cue sheet's TITLE and PERFORMER lines.
//
// Texts come out as valid UTF-8 without control characters, trimmed, at most
// CD_TEXT_MAX_BYTES long; a sheet that is not UTF-8 is read as Latin-1.
//
//   cdaudio::CdText text;
//   if (readDiscText(handle, &text) && !text.empty())
//       name(text.trackTitle(3));

#include "cdaudio/CdAudio.h"

#include <string>
#include <string_view>
#include <vector>

namespace cdaudio {

constexpr std::size_t CD_TEXT_MAX_BYTES = 1024;

struct CdTextTrack {
    int number = 0;
    std::string title;
    std::string performer;
};

struct CdText {
    std::string title;      // of the album
    std::string performer;  // of the album
    std::vector<CdTextTrack> tracks;  // those with a text, in the order met

    // True when the disc names nothing at all.
    bool empty() const;
    // The title and performer of track `number`; empty when it has none. A track without a
    // performer of its own has the album's.
    std::string trackTitle(int number) const;
    std::string trackPerformer(int number) const;
};

// The TITLE and PERFORMER lines of a cue sheet: those before the first TRACK belong to the
// album, the others to the track above them. Values are quoted ("A title") or a single word.
CdText cueSheetText(std::string_view sheet);

// A text field as a disc or sheet gives it, made clean as above.
std::string cdTextValue(std::string_view raw);

}  // namespace cdaudio

// The CD-TEXT of the disc or image behind an open drive handle. False when the handle is not
// open; true with an empty text when the disc carries none.
bool readDiscText(HCDROM handle, cdaudio::CdText* text);
