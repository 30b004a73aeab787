#pragma once

// RememberedPlugins: the input plug-ins a user loaded, and the "Plugin First" choice, kept in
// oggplayer.ini (section "plugins": "pluginfirst", "count", "plugin1" .. "pluginN") so they
// are loaded again at the next start. On the first start, with nothing remembered, every
// in_*.so of the plug-ins folder is loaded, so a new user plays what they can play at once.
//
// Failure: a remembered plug-in that is missing is skipped without a message (and dropped from
// the file at the next save). One the host refuses (it cannot be loaded, or its record is not
// usable) is named in `refused` with the host's reason, and the list is saved at once without
// it, so it is named at one start only. A settings file that cannot be written keeps the
// previous one whole (IniFile writes atomically).
// Threads: user-interface thread (it drives the host).
//
//   common::IniFile ini(common::settingsFilePath("oggplayer.ini"));
//   const bool pluginFirst = RememberedPlugins::restore(host, ini);
//   ... after the user loads or unloads: RememberedPlugins::save(host, ini, pluginFirst);

#include "common/IniFile.h"

#include <QStringList>

class PluginHost;

namespace RememberedPlugins {

// The plug-in file names in a folder: plain, visible files named in_*.so, by name.
QStringList pluginFiles(const QString& folder);

// Loads the remembered plug-ins (or, the first time, all of them); returns "Plugin First".
// `refused`, when given, receives "in_x.so: <the host's load text>" for each refused one.
bool restore(PluginHost& host, common::IniFile& ini, QStringList* refused = nullptr);

// Writes the loaded plug-ins in slot order and "Plugin First"; false when the file could not
// be written.
bool save(const PluginHost& host, common::IniFile& ini, bool pluginFirst);

} // namespace RememberedPlugins
