#pragma once
// The plain-text listing printed on a CD label: a first line of a single blank, then one line
// per row: the row number with two digits at least, five blanks, the row's time (or size)
// text, four blanks and its title. Lines end in CR LF; the text is UTF-8.
//
//   QByteArray text = playlists::labelListing({{u"03:25"_s, u"Artist - Song"_s}});
//   //  " \r\n01     03:25    Artist - Song\r\n"
//
// Pure; any thread. Written to disk with writeFileAtomically (PlaylistWriter.h).
#include <QByteArray>
#include <QString>
#include <vector>

namespace playlists {

struct LabelRow {
    QString timeOrSize;
    QString title;
};

QByteArray labelListing(const std::vector<LabelRow>& rows);

} // namespace playlists
