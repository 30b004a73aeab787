/*
 * Turns a track's MusicBrainz identifiers into ID3v2 frame bytes for MP3 and into name/value pairs
 * for Vorbis comments; both keep the table order and skip empty identifiers.
 */
#include "ripper/MusicBrainzTags.h"

#include "tags/ID3v2Frames.h"

namespace ripper {

QByteArray musicBrainzId3Frames(const QString& albumId, const QString& albumArtistId, const RipRow& row)
{
    // The album ids come from the arguments and the rest from the row; the recording id is left
    // out because ID3 carries it as a UFID.
    const std::pair<const char*, QString> texts[] = {
        {"MusicBrainz Album Id", albumId},
        {"MusicBrainz Album Artist Id", albumArtistId},
        {"MusicBrainz Artist Id", row.musicBrainzArtistId},
        {"MusicBrainz Release Track Id", row.musicBrainzTrackId},
    };
    // The frames are concatenated into one byte array, which stays empty when no identifier is
    // known.
    QByteArray frames;
    for (const auto& [description, value] : texts)
        if (!value.isEmpty())
            frames += tags::id3v2::makeUserTextFrame(QString::fromLatin1(description), value);
    // The recording id is converted to Latin-1 bytes for the UFID's identifier.
    if (!row.musicBrainzRecordingId.isEmpty())
        frames += tags::id3v2::makeUniqueIdFrame("http://musicbrainz.org", row.musicBrainzRecordingId.toLatin1());
    return frames;
}

std::vector<std::pair<QByteArray, QString>> musicBrainzVorbisComments(const QString& albumId,
                                                                      const QString& albumArtistId, const RipRow& row)
{
    const std::pair<const char*, QString> all[] = {
        {"MUSICBRAINZ_ALBUMID", albumId},
        {"MUSICBRAINZ_ALBUMARTISTID", albumArtistId},
        {"MUSICBRAINZ_ARTISTID", row.musicBrainzArtistId},
        {"MUSICBRAINZ_RELEASETRACKID", row.musicBrainzTrackId},
        {"MUSICBRAINZ_TRACKID", row.musicBrainzRecordingId},
    };
    std::vector<std::pair<QByteArray, QString>> comments;
    for (const auto& [name, value] : all)
        if (!value.isEmpty())
            comments.emplace_back(QByteArray(name), value);
    return comments;
}

} // namespace ripper
