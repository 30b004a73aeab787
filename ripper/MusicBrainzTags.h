#pragma once

// The MusicBrainz identifiers of a ripped track in its tags, under the names other players
// and taggers read them by: ID3v2 TXXX "MusicBrainz Album Id", "MusicBrainz Album Artist Id",
// "MusicBrainz Artist Id", "MusicBrainz Release Track Id" and a UFID of
// "http://musicbrainz.org" holding the recording id; Vorbis comments MUSICBRAINZ_ALBUMID,
// MUSICBRAINZ_ALBUMARTISTID, MUSICBRAINZ_ARTISTID, MUSICBRAINZ_RELEASETRACKID and
// MUSICBRAINZ_TRACKID (the recording). An identifier that is not known writes nothing, so a
// disc named by CDDB gets exactly the tags it always got.
//
//   tag.setExtraFrames(musicBrainzId3Frames(job.musicBrainzAlbumId, job.musicBrainzAlbumArtistId, row));
//   settings.extraComments = musicBrainzVorbisComments(job.musicBrainzAlbumId, job.musicBrainzAlbumArtistId, row);

#include "ripper/RipJob.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace ripper {

QByteArray musicBrainzId3Frames(const QString& albumId, const QString& albumArtistId, const RipRow& row);
std::vector<std::pair<QByteArray, QString>> musicBrainzVorbisComments(const QString& albumId,
                                                                      const QString& albumArtistId, const RipRow& row);

} // namespace ripper
