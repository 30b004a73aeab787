/*
 * Builds the test CDDB server's replies from disc entries, answering whatever disc id the client
 * sends. A "cddb query" is answered with a 200 exact match for one entry, or with a 211 list when
 * there are several. queriedDiscId tells the two commands apart: a non-empty id means a query, and
 * anything else is treated as a possible read. A later "cddb read <category> <id>" gets a 210
 * answer carrying xmcdEntry's text for the entry of that category. A read of any other category
 * gets 401.
 */
#include "CddbDiscServer.h"

namespace rippertest {

QByteArray queriedDiscId(const cddbtest::Request& request)
{
    // Splitting on single spaces means "cddb query ab12cd34 4 150" yields "ab12cd34"; anything
    // shorter or starting otherwise yields an empty id.
    const QStringList words = request.cmd.split(QLatin1Char(' '));
    if (words.size() < 3 || words[0] != QLatin1String("cddb") || words[1] != QLatin1String("query"))
        return {};
    return words[2].toLatin1();
}

QByteArray xmcdEntry(const CddbDiscEntry& entry, const QByteArray& discId)
{
    QByteArray text = "# xmcd\r\n#\r\n# Submitted via: test 1.0\r\n#\r\nDISCID=" + discId + "\r\nDTITLE="
                      + entry.artist.toUtf8() + " / " + entry.album.toUtf8() + "\r\nDYEAR=" + entry.year
                      + "\r\nDGENRE=" + entry.genre + "\r\n";
    // The TTITLE number is the vector position, so titles {a, nullopt, c} give TTITLE0 and TTITLE2
    // but no TTITLE1.
    for (std::size_t t = 0; t < entry.titles.size(); ++t)
        if (entry.titles[t])
            text += "TTITLE" + QByteArray::number(qulonglong(t)) + '=' + entry.titles[t]->toUtf8() + "\r\n";
    text += "EXTD=\r\nPLAYORDER=\r\n";
    return text;
}

cddbtest::Reply exactMatch(const cddbtest::Request& request, const CddbDiscEntry& entry)
{
    return cddbtest::Reply::answer("200 " + entry.category + ' ' + queriedDiscId(request) + ' ' + entry.artist.toUtf8()
                                   + " / " + entry.album.toUtf8() + "\r\n");
}

cddbtest::Reply answerWithEntry(const cddbtest::Request& request, const CddbDiscEntry& entry)
{
    if (!queriedDiscId(request).isEmpty())
        return exactMatch(request, entry);
    const QStringList words = request.cmd.split(QLatin1Char(' '));
    // It must be exactly four words with a matching category; extra words or another category fall
    // through to 401.
    if (words.size() == 4 && words[0] == QLatin1String("cddb") && words[1] == QLatin1String("read")
        && words[2].toLatin1() == entry.category) {
        const QByteArray id = words[3].toLatin1();
        return cddbtest::Reply::answer("210 " + entry.category + ' ' + id + " CD database entry follows\r\n"
                                       + xmcdEntry(entry, id) + ".\r\n");
    }
    return cddbtest::Reply::answer("401 No such CD entry in database.\r\n");
}

cddbtest::Reply answerWithEntries(const cddbtest::Request& request, const std::vector<CddbDiscEntry>& entries)
{
    const QByteArray id = queriedDiscId(request);
    if (!id.isEmpty()) {
        // Every entry is listed under the same queried id, in vector order, and the list is closed
        // by a lone ".".
        QByteArray list = "211 Found inexact matches, list follows (until terminating `.')\r\n";
        for (const CddbDiscEntry& entry : entries)
            list += entry.category + ' ' + id + ' ' + entry.artist.toUtf8() + " / " + entry.album.toUtf8() + "\r\n";
        return cddbtest::Reply::answer(list + ".\r\n");
    }
    // The first entry whose category prefixes the read is passed on, and answerWithEntry still
    // checks the word count.
    for (const CddbDiscEntry& entry : entries)
        if (request.cmd.startsWith("cddb read " + QString::fromLatin1(entry.category) + ' '))
            return answerWithEntry(request, entry);
    return cddbtest::Reply::answer("401 No such CD entry in database.\r\n");
}

} // namespace rippertest
