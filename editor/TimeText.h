#pragma once
// The editor's time text of a millisecond count: minutes (unpadded), a colon, seconds (two
// digits), a full stop and milliseconds (three digits): 0:00.000, 0:00.009, 1:05.432. A
// negative count reads as its magnitude with a leading minus sign.
#include <QString>
#include <cstdint>

namespace editor {
QString timeText(std::int64_t milliseconds);
}
