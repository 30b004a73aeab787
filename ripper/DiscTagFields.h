#pragma once

// The disc's part of every ripped file's tags, taken from the job once: artist, album, genre,
// year, the track total, the MusicBrainz release and release-artist ids, and the release's
// cover. Each encoder sink writes them in its own format (ID3 frames, Vorbis comments) beside
// the row's own title and number. A plain value; any thread may read it.
//
//   const ripper::DiscTagFields disc(job);
//   tag.setAlbum(disc.album);

#include "ripper/CoverArt.h"
#include "ripper/RipJob.h"

#include <QString>

namespace ripper {

struct DiscTagFields {
    explicit DiscTagFields(const RipJob& job)
        : artist(job.artist)
        , album(job.album)
        , genre(job.genre)
        , year(job.year)
        , albumId(job.musicBrainzAlbumId)
        , albumArtistId(job.musicBrainzAlbumArtistId)
        , cover(job.cover)
        , trackTotal(job.trackTotal)
    {}

    QString artist, album, genre, year;
    QString albumId, albumArtistId;
    CoverPicture cover;
    int trackTotal;
};

} // namespace ripper
