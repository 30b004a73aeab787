#pragma once

// WaveformPainter: the wave pane of a document state, painted into a QImage without any widget,
// so the window, SaveWaveImage, command-line pictures, tests and the benchmark share one
// drawing. Per visible channel a lane: the waveform (TypeView 0) as a min/max envelope per
// column when a column holds one sample or more (EnvelopeReader picks summaries or samples),
// as samples joined by lines when zoomed in further; or the spectrogram (TypeView 1) from
// tiles. Then the selection in its own colours, grid, clipped samples (|x| > 1) in red at the
// lane's edge, the boundary between lanes and at the document's end, markers as labelled
// regions in the marker bar, cursor, play cursor and the two scales. While recording, the take
// so far is drawn over the lanes from where it goes (a preview: the document changes at Stop).
//
//   ViewContent content;
//   content.state = &document.state();
//   content.range = {viewStart, viewEnd};
//   QImage image(1000, 280, QImage::Format_RGB32);
//   WaveformPainter::paint(content, image);       // spectral tiles computed on the spot
//
// Failure: a block whose samples cannot be read back (zoomed in) throws BlockStoreError; the
// image then holds what was drawn so far. Any thread, each on its own image and state copy.

#include "audioeditor/document/DocumentState.h"
#include "audioeditor/transport/RecordedTake.h"
#include "audioeditor/view/SpectrogramTile.h"
#include "audioeditor/view/ViewGeometry.h"
#include "audioeditor/view/ViewStyle.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace audioeditor {

struct ViewContent {
    const DocumentState* state = nullptr; // null: an empty pane
    FrameRange range;                     // the visible frames; see visibleRange()
    std::vector<bool> channelVisible;     // per channel; missing entries count as visible
    int verticalZoom = 100;               // percent
    int typeView = 0;                     // 0 waveform, 1 spectral
    bool showPlayCursor = false;
    std::int64_t playPosition = 0;
    std::uint64_t generation = 0;         // the content's generation, for spectrogram tiles
    const RecordedTake* take = nullptr;   // while recording: the take so far (owner thread only)
    std::int64_t takeStart = 0;           // the frame the take goes to
    ViewStyle style;
};

class WaveformPainter {
public:
    static constexpr int kMaxPixelsPerFrame = 32; // the deepest zoom
    static constexpr QRgb kClipColor = 0xFFFF2020;

    // ViewStart and ViewEnd as the view shows them: in order, at least a few frames wide (an
    // empty or reversed range still shows something), inside [0, total].
    static FrameRange visibleRange(std::int64_t viewStart, std::int64_t viewEnd, std::int64_t total, int width);

    static ViewGeometry geometry(const ViewContent& content, QSize size);
    // Paints the whole of `image` (made Format_RGB32 when it is not). `tiles` gives the spectral
    // view's tiles; null computes them on the spot.
    static void paint(const ViewContent& content, QImage& image, SpectrogramTiles* tiles = nullptr);
    static QImage paint(const ViewContent& content, QSize size, SpectrogramTiles* tiles = nullptr);

private:
    static void paintWaveform(const ViewContent& content, const ViewGeometry& g, QImage& image);
    static void paintLines(const ViewContent& content, const ViewGeometry& g, const ViewGeometry::Lane& lane,
                           QImage& image);
    static void paintSpectrogram(const ViewContent& content, const ViewGeometry& g, QImage& image,
                                 SpectrogramTiles& tiles);
    static void paintTake(const ViewContent& content, const ViewGeometry& g, QImage& image);
    static void paintMarkers(const ViewContent& content, const ViewGeometry& g, QImage& image);
};

} // namespace audioeditor
