#pragma once

#include <QString>

namespace common {

// The folder of the running executable, where the sibling programs, the player's libraries
// and its Plugins folder live. No trailing separator.
QString programFolder();

// The folder that holds settings.ini and oggplayer.ini:
//  - $ORVANE_CONFIG_DIR when set (tests and scripted runs),
//  - else the program folder when it is writable (a build tree or a portable install),
//  - else $XDG_CONFIG_HOME/orvane (~/.config/orvane).
// The folder is created when missing.
QString settingsFolder();

// settingsFolder() joined with a file name, "settings.ini" by default.
QString settingsFilePath(const QString& fileName = QStringLiteral("settings.ini"));

// The user's music folder (~/Music), the suite's default place for output.
QString musicFolder();

// Joins folder levels with the native separator, never doubling one.
QString joinPath(const QString& folder, const QString& name);

} // namespace common
