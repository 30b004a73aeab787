#pragma once

// How the information readers turn tag bytes into text. Every result is a proper Unicode
// QString: Latin-1, UTF-16 and UTF-8 texts all keep characters outside any single code page.
// Each result is trimmed of blanks and control characters at both ends. Pure functions; any
// thread.
//
//   QString title = audioinfo::latin1Text(body.mid(1));       // ID3v2 encoding 0
//   QString artist = audioinfo::utf16Text(body.mid(1));       // ID3v2 encoding 1, with its BOM
//   QString album = audioinfo::utf8Text(value);               // a Vorbis comment
//   int track = audioinfo::numberBeforeSlash(u"5/12"_s);      // 5

#include <QByteArray>
#include <QString>

namespace audioinfo {

// ISO-8859-1 up to the first NUL byte.
QString latin1Text(const QByteArray& bytes);

// UTF-16 up to the first 0 character. A leading byte-order mark chooses the byte order
// (little-endian without one); byte-order marks are left out wherever they stand.
QString utf16Text(const QByteArray& bytes);

// UTF-16 little-endian, as ASF writes it, up to the first 0 character.
QString utf16LeText(const QByteArray& bytes);

// UTF-8 up to the first malformed or cut sequence (a value cut at a length limit ends cleanly).
QString utf8Text(const QByteArray& bytes);

// The number before the first slash ("5/12" gives 5), or the whole text without a slash;
// 0 when that is not a non-negative decimal number.
int numberBeforeSlash(const QString& text);

} // namespace audioinfo
