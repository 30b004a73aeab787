#pragma once

// wavDeclaredFrames: the frames a RIFF WAVE file's header announces (its data chunk's size over
// the fmt chunk's block size), so a file cut short in copying can be told from a short file.
// -1 when the file is no RIFF WAVE, announces nothing usable (streams write 0 or 0xFFFFFFFF),
// or cannot be read. Any thread.

#include <QString>

#include <cstdint>

namespace audioeditor::formats {

std::int64_t wavDeclaredFrames(const QString& path);

} // namespace audioeditor::formats
