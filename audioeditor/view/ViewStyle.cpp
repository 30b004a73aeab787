/*
 * Packs and unpacks Windows RGB numbers, red in the low byte; toColor ignores the top byte and
 * fromColor drops alpha.
 */
#include "audioeditor/view/ViewStyle.h"

namespace audioeditor {

QColor ViewStyle::toColor(std::uint32_t windowsRgb)
{
    return QColor(int(windowsRgb & 0xFF), int((windowsRgb >> 8) & 0xFF), int((windowsRgb >> 16) & 0xFF));
}

std::uint32_t ViewStyle::fromColor(const QColor& color)
{
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 | std::uint32_t(color.blue()) << 16;
}

} // namespace audioeditor
