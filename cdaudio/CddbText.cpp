/*
 * Makes server answers into valid UTF-8 and encodes request text. sequenceLength is the shared
 * decoder. saneText walks the input with it, putting U+FFFD in place of each rejected byte, one
 * byte at a time, and a blank in place of each control character. utf8OrLatin1 uses it only to
 * test whether the whole input decodes, and otherwise converts every byte as Latin-1. utf8Prefix
 * and formEncode work byte by byte and do not decode.
 */
#include "cdaudio/CddbText.h"

namespace cddb {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t sequenceLength(std::string_view s, char32_t* codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // s must not be empty; both callers only call while bytes remain.
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // The minimum rejects overlong forms (E0 80 80 decodes to 0, below 0x800), and the range
    // D800–DFFF rejects encoded UTF-16 surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

bool isControl(char32_t c)
{
    // C0 controls, DEL and the C1 range U+0080–U+009F; a C1 character reaches here only as its
    // decoded two-byte sequence, not as a lone byte.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::string saneText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceLength(bytes, &c);
        // Only one byte is replaced, so decoding restarts right after it: a truncated "\xE2\x82"
        // yields two U+FFFD, one per byte.
        if (length == 0) {
            text += REPLACEMENT;
            bytes.remove_prefix(1);
        } else {
            if (isControl(c))
                text += ' ';
            else
                text += bytes.substr(0, length);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string utf8OrLatin1(std::string_view bytes)
{
    std::string_view rest = bytes;
    while (!rest.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceLength(rest, &c);
        if (length == 0)
            break;
        rest.remove_prefix(length);
    }
    // rest is empty only when every sequence decoded, so one bad byte anywhere makes the whole
    // text Latin-1, even its valid multi-byte parts.
    if (rest.empty())
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            text += ch;
        } else {
            // Each byte from 0x80 to 0xFF becomes two bytes, so 0xE9 gives C3 A9; the doubled
            // reserve covers the worst case.
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[maxBytes] is the first byte left out; for "é" (C3 A9) with maxBytes 1 it is A9, so cut
    // backs up to 0 and the result is empty.
    std::size_t cut = maxBytes;
    // Back up over continuation bytes so the cut falls before the start of a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

std::string formEncode(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == '~') {
            encoded += ch;
        } else if (c == ' ') {
            // Only the blank becomes '+'; a literal '+' falls through to %2B, so the two stay
            // distinct.
            encoded += '+';
        } else {
            encoded += '%';
            encoded += HEX[c >> 4];
            encoded += HEX[c & 0x0F];
        }
    }
    return encoded;
}

} // namespace cddb
