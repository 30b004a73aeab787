/*
 * Implements the tag text rules on UTF-16 code units. Anything at or below U+0020 counts as blank,
 * trimming walks inward from an end past such units, and the Latin-1 test checks each unit against
 * 0xFF.
 */
#include "tags/TagText.h"

#include <algorithm>

namespace tags {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString trimmedBoth(const QString& text)
{
    const QString right = trimmedRight(text);
    qsizetype start = 0;
    // An all-blank text is already empty here, so this loop ends at once.
    while (start < right.size() && isBlankOrControl(right.at(start)))
        ++start;
    return right.mid(start);
}

bool fitsLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QByteArray toLatin1Lossy(const QString& text)
{
    // QString::toLatin1() already turns every character outside the set into '?'.
    return text.toLatin1();
}

} // namespace tags
