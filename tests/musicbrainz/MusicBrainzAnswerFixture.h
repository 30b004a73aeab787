/*
 * Builds the JSON a MusicBrainz disc id lookup returns, for tests to serve and then compare parsed
 * results against. release() makes one release with a single medium carrying the given disc id,
 * numbered tracks whose track and recording ids come from trackId and recordingId, one artist
 * credit and a cover-art flag. answer() wraps any list of releases into the compact top-level
 * document, and the id constants and id helpers let tests check that each value was passed
 * through.
 */
#pragma once

// JSON answers of a MusicBrainz disc id lookup, built for the tests.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

namespace mbtest {

inline const QString ALBUM_ID = QStringLiteral("5b11f4ce-a62d-471e-81fc-a69a8278c7da");
inline const QString ARTIST_ID = QStringLiteral("66c662b6-6e2f-4930-8610-912e24c63ed1");
inline const QString GUEST_ID = QStringLiteral("0383dadf-2a4e-4d10-a46a-e9e041da8eb3");

// The number is zero-padded to 12 digits, so trackId(2) ends in 000000000002 and the id keeps its
// usual shape.
inline QString trackId(int n) { return QStringLiteral("aaaaaaaa-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }
inline QString recordingId(int n) { return QStringLiteral("bbbbbbbb-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// A credit of one artist with an empty join phrase, so the credited name is the artist's name
// alone.
inline QJsonArray credit(const QString& name, const QString& id)
{
    return QJsonArray{QJsonObject{{"name", name}, {"joinphrase", ""}, {"artist", QJsonObject{{"id", id}, {"name", name}}}}};
}

// A release of one medium carrying `discId`, with the given track titles.
inline QJsonObject release(const QString& id, const QString& title, const QString& discId,
                           const std::vector<QString>& titles, bool front = true)
{
    QJsonArray tracks;
    // Track positions and numbers count from 1, matching the ids trackId and recordingId give.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const int n = int(i + 1);
        tracks.append(QJsonObject{{"id", trackId(n)},
                                  {"position", n},
                                  {"number", QString::number(n)},
                                  {"title", titles[i]},
                                  {"recording", QJsonObject{{"id", recordingId(n)}, {"title", titles[i]}}}});
    }
    QJsonObject medium{{"position", 1},
                       {"discs", QJsonArray{QJsonObject{{"id", discId}}}},
                       {"tracks", tracks}};
    // front tells whether the cover art archive reports a front image for this release.
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"date", "1991-06-24"},
                       {"country", "GB"},
                       {"artist-credit", credit(QStringLiteral("AC/DC"), ARTIST_ID)},
                       {"cover-art-archive", QJsonObject{{"front", front}}},
                       {"media", QJsonArray{medium}}};
}

inline QByteArray answer(const QJsonArray& releases)
{
    // The releases go under "releases" in a single-line document.
    return QJsonDocument(QJsonObject{{"id", "x"}, {"releases", releases}}).toJson(QJsonDocument::Compact);
}

// Turns reply bytes into a std::string for comparisons in the tests.
inline std::string text(const QByteArray& bytes) { return bytes.toStdString(); }

} // namespace mbtest
