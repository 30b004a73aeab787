#pragma once
// The texts of the compilation list and its usage line that do not come from the recording
// control: row numbers, titles from the files' tags, megabyte figures and the line itself.
//
//   rowCaption(0)                       // "01"
//   rowTitle(u"/m/a.mp3"_s)             // "Title - Artist" from the tags, else "a.mp3"
//   megabytesText(5'000'000)            // "4.76MB"
//   usageLine(12, u"songs"_s, used, capacity, usedBlocks, capacityBlocks)
//
// rowTitle reads the file's tags; the rest is pure. User-interface thread (or any thread that
// owns its own calls).
#include <QString>
#include <cstdint>

namespace burner {

// The disc capacity used when no recorder is selected or it reports none: 80 minutes.
constexpr std::int64_t defaultCapacityBlocks = 359'846;

// The 1-based position of row `index`, two digits at least: 01 ... 09, 10, 11, ...
QString rowCaption(int index);

// The row title of a file: an ID3v1 tag's "title - artist" (at most 63 characters), or the
// file name when its title is empty; without a v1 tag an ID3v2 tag's "title - artist" when it
// has a title; else, and for a file that is missing or unreadable, the file name.
QString rowTitle(const QString& path);

// The refusal of a file that is no audio the burner takes, the file on its second line.
QString refusedFileMessage(const QString& path);

// Bytes as megabytes with at most two decimals, cut (not rounded) and written as short as
// they go: 5,000,000 bytes give "4.76MB", 1,048,576 give "1MB".
QString megabytesText(std::int64_t bytes);

// The usage line: "<count> <what>      <used> of <capacity> Used", with "   (Disc Full!)" when
// more blocks are used than the disc holds.
QString usageLine(std::int64_t count, const QString& what, const QString& used, const QString& capacity,
                  std::int64_t usedBlocks, std::int64_t capacityBlocks);

// How full the disc is, 0 to 100.
int gaugePercent(std::int64_t usedBlocks, std::int64_t capacityBlocks);

} // namespace burner
