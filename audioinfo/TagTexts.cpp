/*
 * Turns tag bytes in Latin-1, UTF-16 or UTF-8 into trimmed QStrings. Both UTF-16 entry points go
 * through utf16Units, which first gathers code units up to a 0 unit and then keeps only whole
 * surrogate pairs. utf8Text first measures the well-formed prefix with wellFormedUtf8Length and
 * decodes only that part.
 */
#include "audioinfo/TagTexts.h"

#include "tags/TagText.h"

#include <QList>

namespace audioinfo {

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

QString utf16Units(const QByteArray& bytes, bool bigEndian)
{
    QList<char16_t> units;
    // An odd last byte has no partner and is ignored. For example, read little-endian, the bytes
    // FF FE 41 00 give 0xFEFF, which is left out, and then 0x0041, "A".
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = quint8(bytes.at(bigEndian ? i + 1 : i));
        const auto high = quint8(bytes.at(bigEndian ? i : i + 1));
        const auto unit = char16_t((high << 8) | low);
        if (unit == 0)
            break;
        if (unit != kByteOrderMark && unit != kSwappedByteOrderMark)
            units.append(unit);
    }
    // A surrogate without its partner (a text cut inside a pair) is dropped rather than shown
    // as garbage.
    QString text;
    text.reserve(units.size());
    for (qsizetype i = 0; i < units.size(); ++i) {
        const QChar unit(units[i]);
        // A high surrogate is kept only when a low one follows it; the two are appended together
        // and both are consumed.
        if (unit.isHighSurrogate() && i + 1 < units.size() && QChar(units[i + 1]).isLowSurrogate()) {
            text.append(unit);
            text.append(QChar(units[++i]));
        } else if (!unit.isSurrogate()) {
            text.append(unit);
        }
    }
    return tags::trimmedBoth(text);
}

// Length of the leading well-formed UTF-8 part of `bytes`.
qsizetype wellFormedUtf8Length(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = quint8(bytes.at(i));
        int length = 0;
        quint32 codePoint = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            break;
        }
        // A sequence cut off by the end of the bytes stops the scan before it, so a value cut
        // inside a character loses that whole character.
        if (i + length > bytes.size())
            break;
        bool ok = true;
        for (int k = 1; k < length && ok; ++k) {
            const auto next = quint8(bytes.at(i + k));
            ok = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are malformed.
        static constexpr quint32 kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, E0 80 80 decodes to 0, below 0x800 for three bytes, so the length stops
        // before it. ED A0 80 decodes to U+D800, a surrogate, and stops the scan too.
        if (!ok || codePoint < kSmallest[length] || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            break;
        i += length;
    }
    return i;
}

} // namespace

QString latin1Text(const QByteArray& bytes)
{
    // With no NUL, indexOf gives -1 and the whole array is used.
    const qsizetype end = bytes.indexOf('\0');
    return tags::trimmedBoth(QString::fromLatin1(bytes.left(end < 0 ? bytes.size() : end)));
}

QString utf16Text(const QByteArray& bytes)
{
    // Only FE FF in front selects big-endian; FF FE, or no mark at all, reads little-endian.
    const bool bigEndian = bytes.size() >= 2 && quint8(bytes.at(0)) == 0xFE && quint8(bytes.at(1)) == 0xFF;
    return utf16Units(bytes, bigEndian);
}

QString utf16LeText(const QByteArray& bytes)
{
    return utf16Units(bytes, false);
}

QString utf8Text(const QByteArray& bytes)
{
    return tags::trimmedBoth(QString::fromUtf8(bytes.left(wellFormedUtf8Length(bytes))));
}

int numberBeforeSlash(const QString& text)
{
    const qsizetype slash = text.indexOf(u'/');
    const QString number = slash < 0 ? text : text.left(slash);
    bool ok = false;
    const int value = number.toInt(&ok);
    // For example, "12/" gives 12, while "-3" or "abc" gives 0.
    return ok && value >= 0 ? value : 0;
}

} // namespace audioinfo
