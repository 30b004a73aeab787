#include "editor/TimeText.h"

namespace editor {

QString timeText(std::int64_t milliseconds)
{
    if (milliseconds < 0) // the magnitude, formed without overflow for the most negative count
        return QLatin1Char('-') + timeText(-(milliseconds + 1) + 1);
    return QStringLiteral("%1:%2.%3")
        .arg(milliseconds / 60000)
        .arg((milliseconds % 60000) / 1000, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace editor
