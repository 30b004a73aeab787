#pragma once

// Text helpers of the CDDB calls: server answers become valid UTF-8 without control
// characters, and request parameters are form-encoded.

#include <cstddef>
#include <string>
#include <string_view>

namespace cddb {

// The text as valid UTF-8: each byte that does not start a well-formed sequence becomes
// U+FFFD, and each control character (tab, CR and LF included) a blank.
std::string saneText(std::string_view bytes);

// An answer as UTF-8: returned as it is when it is valid UTF-8, else read as Latin-1 (older
// entries were stored that way) and converted.
std::string utf8OrLatin1(std::string_view bytes);

// The longest start of a UTF-8 text that fits in `maxBytes` without splitting a character.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

// A form-encoded query parameter value: unreserved characters stay, blanks become '+',
// everything else %XX.
std::string formEncode(std::string_view text);

} // namespace cddb
