#pragma once

// PlayerSkin: the player's own dark look. A style sheet for the window and its controls, and
// button glyphs drawn as vector shapes at twice the screen's resolution, so they stay crisp
// on any display. The window's behaviour does not depend on any of it.
//
// Threads: user-interface thread (widgets and pixmaps).
//
//   button->setIcon(PlayerSkin::glyph(PlayerSkin::Glyph::Play));
//   body->setStyleSheet(PlayerSkin::styleSheet());   // the main window's body only: a style
//                                                     // sheet reaches every window parented below

#include <QIcon>
#include <QString>

class QStyle;

namespace PlayerSkin {

enum class Glyph { Previous, Play, Pause, Stop, Next, AddFile, AddFolder, Remove, Plugins, Minimise, Close };

QIcon glyph(Glyph which, int size = 16);
QString styleSheet();
// Sliders jump to where they are clicked, as the position slider must.
QStyle* sliderStyle();

} // namespace PlayerSkin
