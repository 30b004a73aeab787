// MusicBrainz answers are outside input: any bytes must give either no answer or releases
// within their bounds, with clean texts and identifiers that are MBIDs or empty.
#include "cdaudio/CddbText.h"
#include "cdaudio/MusicBrainzAnswer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkText(const std::string& text)
{
    if (text.size() > MUSICBRAINZ_MAX_TEXT_BYTES || cddb::saneText(text) != text)
        abort();
}

void checkId(const std::string& id)
{
    if (!id.empty() && !isMusicBrainzId(id))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const auto releases = parseMusicBrainzDiscAnswer(answer, "lwHl8fGzJyLXQR33ug60E8jhf4k-");
    if (!releases)
        return 0;
    if (releases->size() > MUSICBRAINZ_MAX_RELEASES)
        abort();
    for (const MusicBrainzRelease& release : *releases) {
        for (const std::string* text : {&release.title, &release.artist, &release.date, &release.country,
                                        &release.disambiguation})
            checkText(*text);
        checkId(release.id);
        checkId(release.artistId);
        if (release.tracks.size() > MUSICBRAINZ_MAX_TRACKS || release.mediumPosition < 1 || release.mediumCount < 1)
            abort();
        for (const MusicBrainzTrack& track : release.tracks) {
            checkText(track.title);
            checkText(track.artist);
            checkId(track.artistId);
            checkId(track.recordingId);
            checkId(track.trackId);
            if (track.position < 1)
                abort();
        }
    }
    return 0;
}
