#pragma once

// Text rules shared by the ID3v1 and ID3v2 tags: what counts as a blank, how values are trimmed,
// and which values fit the single-byte ISO-8859-1 character set of the tag formats.

#include <QByteArray>
#include <QString>

namespace tags {

// Blanks and control characters (everything up to and including the space).
bool isBlankOrControl(QChar c);

// Removes blanks and control characters (NULs among them) from the end.
QString trimmedRight(const QString& text);

// Removes blanks and control characters from both ends.
QString trimmedBoth(const QString& text);

// True when every character has an ISO-8859-1 code (U+0000 to U+00FF).
bool fitsLatin1(const QString& text);

// The text as ISO-8859-1 bytes; a character the set cannot hold becomes '?'.
QByteArray toLatin1Lossy(const QString& text);

} // namespace tags
