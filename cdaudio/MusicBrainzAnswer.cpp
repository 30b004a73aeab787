// Reading the MusicBrainz disc id answer.
#include "cdaudio/MusicBrainzAnswer.h"

#include "cdaudio/CddbText.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// A value that is not a string gives an empty text. A string is passed through cddb::saneText,
// then cut by cddb::utf8Prefix to MUSICBRAINZ_MAX_TEXT_BYTES.
std::string text(const QJsonValue& value)
{
    if (!value.isString())
        return {};
    const QByteArray utf8 = value.toString().toUtf8();
    const std::string clean = cddb::saneText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return std::string(cddb::utf8Prefix(clean, MUSICBRAINZ_MAX_TEXT_BYTES));
}

// A value that is not a string, or not a well-formed MBID, gives an empty id.
std::string mbid(const QJsonValue& value)
{
    std::string id = value.isString() ? value.toString().toStdString() : std::string();
    return isMusicBrainzId(id) ? id : std::string();
}

struct Credit {
    std::string name;
    std::string firstArtistId;
};

// An artist credit: the names with their join phrases ("A", " feat. ", "B").
Credit artistCredit(const QJsonValue& value)
{
    Credit credit;
    const QJsonArray parts = value.toArray();
    // A value that is not an array reads as empty, and at most 100 parts are joined.
    for (qsizetype i = 0; i < parts.size() && i < 100; ++i) {
        const QJsonObject part = parts.at(i).toObject();
        // For example, [{name "A", joinphrase " feat. "}, {name "B"}] gives "A feat. B". A missing
        // join phrase adds nothing.
        credit.name += text(part.value(QLatin1String("name"))) + text(part.value(QLatin1String("joinphrase")));
        if (i == 0)
            credit.firstArtistId = mbid(part.value(QLatin1String("artist")).toObject().value(QLatin1String("id")));
    }
    // The joined name is cut again, since up to 100 parts, each holding up to two capped texts,
    // could exceed the limit.
    credit.name = std::string(cddb::utf8Prefix(credit.name, MUSICBRAINZ_MAX_TEXT_BYTES));
    return credit;
}

bool carriesDisc(const QJsonObject& medium, const QString& discId)
{
    const QJsonArray discs = medium.value(QLatin1String("discs")).toArray();
    for (const QJsonValue& disc : discs)
        if (disc.toObject().value(QLatin1String("id")).toString() == discId)
            return true;
    return false;
}

MusicBrainzTrack readTrack(const QJsonObject& object, int fallbackPosition)
{
    MusicBrainzTrack track;
    const QJsonValue position = object.value(QLatin1String("position"));
    // The position is used only when it is a number from 1 to 999. Otherwise the caller's
    // fallback, the track's index plus one, takes its place.
    track.position = position.isDouble() && position.toDouble() >= 1 && position.toDouble() <= 999
                         ? position.toInt()
                         : fallbackPosition;
    const QJsonObject recording = object.value(QLatin1String("recording")).toObject();
    track.title = text(object.value(QLatin1String("title")));
    // An empty or missing track title falls back to the recording's title.
    if (track.title.empty())
        track.title = text(recording.value(QLatin1String("title")));
    QJsonValue creditValue = object.value(QLatin1String("artist-credit"));
    // The recording's credit is used only when the track has no credit array; an empty array is
    // kept as is.
    if (!creditValue.isArray())
        creditValue = recording.value(QLatin1String("artist-credit"));
    const Credit credit = artistCredit(creditValue);
    track.artist = credit.name;
    track.artistId = credit.firstArtistId;
    track.recordingId = mbid(recording.value(QLatin1String("id")));
    track.trackId = mbid(object.value(QLatin1String("id")));
    return track;
}

std::optional<MusicBrainzRelease> readRelease(const QJsonObject& object, const QString& discId)
{
    const QJsonArray media = object.value(QLatin1String("media")).toArray();
    // Only the first medium carrying the disc id is read, so a release gives at most one entry,
    // even when the same disc appears on several media.
    for (qsizetype m = 0; m < media.size(); ++m) {
        const QJsonObject medium = media.at(m).toObject();
        if (!carriesDisc(medium, discId))
            continue;
        MusicBrainzRelease release;
        release.id = mbid(object.value(QLatin1String("id")));
        release.title = text(object.value(QLatin1String("title")));
        const Credit credit = artistCredit(object.value(QLatin1String("artist-credit")));
        release.artist = credit.name;
        release.artistId = credit.firstArtistId;
        release.date = text(object.value(QLatin1String("date")));
        release.country = text(object.value(QLatin1String("country")));
        release.disambiguation = text(object.value(QLatin1String("disambiguation")));
        const QJsonValue position = medium.value(QLatin1String("position"));
        release.mediumPosition = position.isDouble() && position.toDouble() >= 1 && position.toDouble() <= 999
                                     ? position.toInt()
                                     : int(m + 1);
        // mediumCount is capped at 999, the same bound as positions.
        release.mediumCount = int(std::min<qsizetype>(media.size(), 999));
        // A missing cover-art-archive object or front field reads as false.
        release.frontCover = object.value(QLatin1String("cover-art-archive")).toObject().value(QLatin1String("front")).toBool();
        const QJsonArray tracks = medium.value(QLatin1String("tracks")).toArray();
        // At most MUSICBRAINZ_MAX_TRACKS tracks are read; each fallback position is the track's
        // index plus one.
        for (qsizetype t = 0; t < tracks.size() && std::size_t(t) < MUSICBRAINZ_MAX_TRACKS; ++t)
            release.tracks.push_back(readTrack(tracks.at(t).toObject(), int(t + 1)));
        return release;
    }
    return std::nullopt;
}

} // namespace

bool isMusicBrainzId(std::string_view id)
{
    // Requires exactly 36 characters: hyphens at 8, 13, 18 and 23, and lower-case hexadecimal
    // everywhere else. Upper-case letters are rejected.
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<MusicBrainzRelease>> parseMusicBrainzDiscAnswer(std::string_view json,
                                                                        const std::string& discId)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &error);
    // Malformed JSON, a root that is not an object, or a missing "releases" array gives nullopt.
    // An empty vector instead means a readable answer with no matching release.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue releasesValue = root.value(QLatin1String("releases"));
    if (!releasesValue.isArray())
        return std::nullopt;
    const QString id = QString::fromStdString(discId);
    std::vector<MusicBrainzRelease> releases;
    const QJsonArray list = releasesValue.toArray();
    // Releases without the disc are skipped and do not count toward the MUSICBRAINZ_MAX_RELEASES
    // cap.
    for (qsizetype i = 0; i < list.size() && releases.size() < MUSICBRAINZ_MAX_RELEASES; ++i)
        if (std::optional<MusicBrainzRelease> release = readRelease(list.at(i).toObject(), id))
            releases.push_back(std::move(*release));
    return releases;
}
