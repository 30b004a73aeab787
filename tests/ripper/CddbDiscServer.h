#pragma once

// Answers of the test CDDB server for the ripper's lookups: one disc entry served for any
// disc id the client computed.

#include "support/CddbTestServer.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace rippertest {

struct CddbDiscEntry {
    QByteArray category = "rock";
    QString artist;
    QString album;
    // The DYEAR and DGENRE lines' values (empty: the line is there without a value).
    QByteArray year = "1992";
    QByteArray genre = "Rock";
    // One per track; nothing: the entry has no TTITLE line for that track.
    std::vector<std::optional<QString>> titles;
};

// The disc id a "cddb query" names; empty for any other command.
QByteArray queriedDiscId(const cddbtest::Request& request);

// The xmcd text of an entry, lines ending in CR LF, without the terminating ".".
QByteArray xmcdEntry(const CddbDiscEntry& entry, const QByteArray& discId);

// A server that holds `entry` under every disc id: an exact match for each query, the entry
// for a read of that category, 401 for a read of any other.
cddbtest::Reply answerWithEntry(const cddbtest::Request& request, const CddbDiscEntry& entry);

// A server that holds every one of `entries` (each of its own category) under every disc id:
// an inexact-match list of them all for each query, in their order, and each entry for a read
// of its category.
cddbtest::Reply answerWithEntries(const cddbtest::Request& request, const std::vector<CddbDiscEntry>& entries);

// The exact-match answer to a query (the read is left to the caller).
cddbtest::Reply exactMatch(const cddbtest::Request& request, const CddbDiscEntry& entry);

} // namespace rippertest
