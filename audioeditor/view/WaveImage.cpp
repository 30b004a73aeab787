/*
 * Writes pane pictures: render builds a ViewContent and paints it, save encodes through QSaveFile,
 * and writePicture checks the size, renders and saves, turning each failure into a sentence in
 * `error` when one is given.
 */
#include "audioeditor/view/WaveImage.h"

#include "audioeditor/document/BlockStore.h"

#include <QImageWriter>
#include <QSaveFile>

namespace audioeditor {

bool WaveImage::save(const QImage& image, const QString& fileName, QString* error)
{
    const QByteArray format = fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "png" : "bmp";
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write the picture %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // Discarding the temporary leaves an existing file untouched when encoding fails.
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("Cannot write the picture %1: %2").arg(fileName, writer.errorString());
        return false;
    }
    // The target is replaced only by this commit, which can still fail.
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write the picture %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

QImage WaveImage::render(const DocumentState& state, QSize size, FrameRange range, const ViewStyle& style,
                         bool spectral)
{
    ViewContent content;
    content.state = &state;
    content.style = style;
    content.typeView = spectral ? 1 : 0;
    // Example: an empty range over a 1000-frame state paints frames 0–1000.
    const FrameRange wanted = range.length() > 0 ? range : FrameRange{0, state.length()};
    // visibleRange clamps the range to the document and widens one that is too narrow to the
    // painter's least span.
    content.range = WaveformPainter::visibleRange(wanted.start, wanted.end, state.length(), size.width());
    return WaveformPainter::paint(content, size);
}

bool WaveImage::writePicture(const DocumentState& state, QSize size, FrameRange range, const ViewStyle& style,
                             bool spectral, const QString& fileName, QString* error)
{
    // Checked before rendering, so a bad size gets its own message.
    if (size.width() < 1 || size.height() < 1) {
        if (error)
            *error = QStringLiteral("The picture size %1x%2 is not valid.").arg(size.width()).arg(size.height());
        return false;
    }
    QImage image;
    // Reading the audio can throw BlockStoreError (an unreadable scratch file); it becomes false
    // with the reason.
    try {
        image = render(state, size, range, style, spectral);
    } catch (const BlockStoreError& e) {
        if (error)
            *error = QStringLiteral("Cannot read the document's audio: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    return save(image, fileName, error);
}

} // namespace audioeditor
