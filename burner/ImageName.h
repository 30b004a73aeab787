#pragma once
// Giving the image that the image recorder has just written a name of the user's choosing:
// "<folder>/<name>.iso" for a data CD, "<folder>/<name>.cue" with "<name>.bin" for an audio CD,
// the cue sheet's FILE line following the new name.
//
// The recorder names each image after the time of the write; the command line's
// --image-name renames it afterwards. The images to rename are the ones that appeared in the
// folder during the run (imagesIn() before, then renameNewImage()). Existing files of the new
// name are replaced, as output files are. On failure the image stays complete under the name
// the recorder gave it and `error` says why.
//
// Any thread; file access only.
#include <QString>
#include <QStringList>

namespace burner {

// The image files (*.cue, *.bin, *.iso) now in `folder`.
QStringList imagesIn(const QString& folder);

// Renames the one image written since `before` was taken to `name`. False with `error` set when
// there is no such image or a file could not be renamed.
bool renameNewImage(const QString& folder, const QStringList& before, const QString& name, QString& error);

// A name that can become an image file name: not empty, no folder separator, not "." or "..".
bool isImageName(const QString& name);

} // namespace burner
