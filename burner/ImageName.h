#pragma once
// The name the command line's --image-name gives the image the image recorder writes:
// "<folder>/<name>.iso" for a data CD, "<folder>/<name>.cue" with "<name>.bin" for an audio CD.
//
// Pure checks of a name and of the folder's files; any thread.
//
//   if (!burner::isImageName(name)) refuse();
//   if (burner::imageNameTaken(folder, name)) refuse();
#include <QString>

namespace burner {

// A name that can become an image file name: not empty, no folder separator, not "." or "..",
// and nothing a cue sheet's FILE line cannot hold (a double quote, a control character).
bool isImageName(const QString& name);

// True when `folder` has an image of that name already (<name>.cue, .bin or .iso).
bool imageNameTaken(const QString& folder, const QString& name);

} // namespace burner
