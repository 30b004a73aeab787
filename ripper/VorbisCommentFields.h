#pragma once

// What a rip writes as Vorbis comments, alike in the Ogg and the FLAC files: the row's title,
// the disc's artist, album, genre and year, the track number and total, and the MusicBrainz
// identifiers; and the release's cover, which each format embeds its own way. The two writers'
// settings are different types that name these fields alike. Taken from the job once, read from
// any encoder job.
//
//   VorbisCommentFields fields(job);
//   fields.fill(settings, track.row);   // oggenc::VorbisSettings or flacenc::FlacSettings

#include "ripper/DiscTagFields.h"
#include "ripper/MusicBrainzTags.h"
#include "ripper/RipJob.h"

#include <QString>

namespace ripper {

class VorbisCommentFields {
public:
    explicit VorbisCommentFields(const RipJob& job)
        : m_disc(job)
    {}

    template <typename Settings>
    void fill(Settings& settings, const RipRow& row) const
    {
        settings.title = tagTitleOf(row);
        settings.artist = m_disc.artist;
        settings.album = m_disc.album;
        settings.genre = m_disc.genre;
        settings.date = m_disc.year;
        settings.trackNumber = row.caption.toInt();
        settings.trackTotal = m_disc.trackTotal;
        settings.extraComments = musicBrainzVorbisComments(m_disc.albumId, m_disc.albumArtistId, row);
    }

    const CoverPicture& cover() const { return m_disc.cover; }

private:
    DiscTagFields m_disc;
};

} // namespace ripper
