#pragma once

// What a rip writes as Vorbis comments, alike in the Ogg and the FLAC files: the row's title,
// the disc's artist, album, genre and year, the track number and total, and the MusicBrainz
// identifiers; and the release's cover, which each format embeds its own way. The two writers'
// settings are different types that name these fields alike. Taken from the job once, read from
// any encoder job.
//
//   VorbisCommentFields fields(job);
//   fields.fill(settings, track.row);   // oggenc::VorbisSettings or flacenc::FlacSettings

#include "ripper/MusicBrainzTags.h"
#include "ripper/RipJob.h"

#include <QString>

namespace ripper {

class VorbisCommentFields {
public:
    explicit VorbisCommentFields(const RipJob& job)
        : m_artist(job.artist)
        , m_album(job.album)
        , m_genre(job.genre)
        , m_year(job.year)
        , m_albumId(job.musicBrainzAlbumId)
        , m_albumArtistId(job.musicBrainzAlbumArtistId)
        , m_cover(job.cover)
        , m_trackTotal(job.trackTotal)
    {}

    template <typename Settings>
    void fill(Settings& settings, const RipRow& row) const
    {
        settings.title = tagTitleOf(row);
        settings.artist = m_artist;
        settings.album = m_album;
        settings.genre = m_genre;
        settings.date = m_year;
        settings.trackNumber = row.caption.toInt();
        settings.trackTotal = m_trackTotal;
        settings.extraComments = musicBrainzVorbisComments(m_albumId, m_albumArtistId, row);
    }

    const CoverPicture& cover() const { return m_cover; }

private:
    QString m_artist, m_album, m_genre, m_year;
    QString m_albumId, m_albumArtistId;
    CoverPicture m_cover;
    int m_trackTotal;
};

} // namespace ripper
