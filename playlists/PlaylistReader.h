#pragma once
// Reading M3U and PLS playlists: the paths of the files they name, in the order they appear.
// Titles and lengths are not read; whoever loads a playlist takes them from the files.
//
//   playlists::PlaylistReadResult r = playlists::readPlaylist(bytes, QFileInfo(name).absolutePath());
//   for (const QString& path : r.paths) add(path);
//   if (r.errorLine) note(r.errorLine, r.error);   // lines that were skipped
//
// Which lines name files: in a file whose first line (blanks aside) is "[playlist]" the values
// of the "File<N>=" keys; in any other file every line that is not blank and does not start
// with '#' (M3U with or without "#EXTM3U"/"#EXTINF", .m3u8 alike). Each name becomes a path:
//   - an absolute path ("/music/a.mp3") as it is;
//   - a drive-letter path ("C:\music\a.mp3") as it is, so the entry stays readable and is
//     reported by whoever cannot open it;
//   - a "file:" URL as the local path it names;
//   - other URLs ("http://...") are not files and are skipped;
//   - a relative path is resolved against `playlistFolder`, backslashes read as separators.
// Text is UTF-8 (a byte-order mark is dropped); a file that is not valid UTF-8 is read as
// Windows-1252, the code page older playlists were written in.
//
// Bytes with a NUL character are no text file: nothing is read from them, and the line of the
// first NUL is reported. Pure: no file access. A malformed line (a PLS line that is not "key=value", a File key
// without a number or a value, a control character in a name) is skipped; the first such line
// is reported with its 1-based number. Any thread.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace playlists {

struct PlaylistReadResult {
    QStringList paths;
    int errorLine = 0;  // 1-based line of the first skipped malformed line; 0 when none
    QString error;      // what was wrong with it
};

PlaylistReadResult readPlaylist(const QByteArray& bytes, const QString& playlistFolder);

} // namespace playlists
