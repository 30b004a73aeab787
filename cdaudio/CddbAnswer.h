#pragma once

// Reading the answers of a CDDB server (protocol level 6). Answers are outside input: any
// bytes are accepted, malformed lines are skipped, and every text comes out as sane UTF-8.

#include "cdaudio/Cddb.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cddb {

struct MatchLine {
    std::string category;  // letters, digits, '-' and '_', at most 11 bytes
    std::string discId;    // eight lower-case hexadecimal digits
    std::string artist;
    std::string title;
    bool exact = false;
};

struct QueryAnswer {
    int status = 0;  // the status code of the first line; 0 when there is none
    std::vector<MatchLine> matches;
};

// The status code that starts an answer (three digits followed by a blank or the line end),
// 0 when the answer does not start with one.
int answerStatus(std::string_view answer);

// The server's words after the status code of the first line, sane and cut at a character
// boundary to at most 80 bytes: "No match for disc ID 12345678.". Empty without a status code.
std::string statusText(std::string_view answer);

// True for the codes a server gives when it refuses the hello (and so the client name).
bool isHelloRefusal(int status);

// A query answer: 200 (one exact match), 210 (exact matches) or 211 (close matches) give
// matches in the server's order; every other answer gives none.
QueryAnswer parseQueryAnswer(std::string_view answer);

// A read answer: the disc entry of a 210 answer with each line ending in CR LF; nothing for
// any other answer.
std::optional<std::string> parseReadAnswer(std::string_view answer);

bool isValidCategory(std::string_view category);
bool isValidDiscId(std::string_view discId);

// Stores a match in the fixed record, texts cut at a character boundary to fit.
void fillMatchRecord(const MatchLine& match, CDDBMatch* record);

} // namespace cddb
