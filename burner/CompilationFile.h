#pragma once
// The compilation as a playlist file: the files a playlist names, for the main window's Open
// and for --burn --playlist alike, and the playlist bytes written for Save.
//
// - readCompilationFile answers the files in the playlist's order, relative entries taken from
//   the playlist's folder. A file that cannot be opened, or is no playlist at all (nothing read
//   and an error line), answers nothing, with the message the user reads in `error`.
// - writeCompilationFile replaces the file in one step (never a half-written playlist); M3U or
//   PLS by the name's extension, M3U for any other name; an empty compilation gives an empty
//   file. False, with the message in `error`, when it could not be written.
//
// Any thread; only the named file is touched.
//
//   QString error;
//   if (const auto files = burner::readCompilationFile(name, error)) session.load(*files);
//   else report(error);
#include "playlists/PlaylistEntry.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace burner {

std::optional<QStringList> readCompilationFile(const QString& fileName, QString& error);

bool writeCompilationFile(const QString& fileName, const std::vector<playlists::PlaylistEntry>& entries, QString& error);

} // namespace burner
