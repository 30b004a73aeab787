#pragma once

// The file names a rip writes, made safe before the first track is read: a row without a title
// becomes Track-NN, a name longer than a file system takes is cut on a character boundary
// (the extension kept), and names that would land on the same file get " (2)", " (3)" before
// the extension, so a rip never overwrites a file it wrote itself and its playlist names each file
// once. Pure functions on the rows; any thread.
//
//   job.rows = ripper::withDistinctNames(std::move(job.rows));

#include "ripper/RipJob.h"

#include <vector>

namespace ripper {

// The longest file name (one path element) the file systems take, in bytes.
constexpr int maxNameBytes = 255;

// `text` cut to at most `maxBytes` bytes of UTF-8, on a character boundary.
QString cutToBytes(const QString& text, int maxBytes);

// The checked rows' names, trimmed, made distinct (without regard to case, so a file system
// that folds case keeps them apart as well) and cut to maxNameBytes before their extension;
// unchecked rows are left as they are.
std::vector<RipRow> withDistinctNames(std::vector<RipRow> rows);

} // namespace ripper
