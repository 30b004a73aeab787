#pragma once

// WaveImage: pictures of the wave pane as files. save() writes an image as PNG when the file
// name ends in ".png" (any case) and as BMP otherwise; the file appears complete or not at all
// (written beside it, then renamed), and an existing file is replaced only on success.
// render() paints a document state the way the window would, with spectral tiles computed on
// the spot, so a command line only opens the document and calls writePicture().
//
//   QString error;
//   if (!WaveImage::writePicture(state, {1800, 280}, {}, style, false, "out.png", &error))
//       report(error);
//
// Failure: false and a sentence in `error` (unwritable place, unreadable scratch file). Any
// thread that owns its state copy (QImage and file writing need no GUI thread).

#include "audioeditor/view/WaveformPainter.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace audioeditor {

class WaveImage {
public:
    static bool save(const QImage& image, const QString& fileName, QString* error);
    // `range` empty: the whole document. `spectral`: TypeView 1.
    static QImage render(const DocumentState& state, QSize size, FrameRange range, const ViewStyle& style,
                         bool spectral);
    static bool writePicture(const DocumentState& state, QSize size, FrameRange range, const ViewStyle& style,
                             bool spectral, const QString& fileName, QString* error);
};

} // namespace audioeditor
