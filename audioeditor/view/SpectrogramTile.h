#pragma once

// SpectrogramTile: one piece of the spectral view: kColumns pixel columns of one channel at one
// zoom, each column the magnitude spectrum (1,024-point FFT, Hann window) around the column's
// centre frame, low frequencies at the bottom, coloured from the background colour (silence,
// −90 dB and below) to the waveform colour (full scale).
//
// Columns are numbered over the whole document: column k of a zoom of `framesPerColumn` is
// centred on frame (k + ½)·framesPerColumn, and tile t holds columns [t·kColumns,
// (t+1)·kColumns). A view at that zoom shows column k at x = left + k − first/framesPerColumn,
// so scrolling reuses every tile still in sight.
//
//   SpectrogramTileKey key{generation, channel, fpp, tileIndex, laneHeight, low, high};
//   QImage tile = SpectrogramTile::compute(state.channels[channel], key);
//
// compute() is pure and may run on any thread (FFTW plans are made under a lock, as FFTW
// requires); a block that cannot be read back throws BlockStoreError.

#include "audioeditor/document/Sequence.h"

#include <QImage>

#include <cstdint>
#include <tuple>

namespace audioeditor {

struct SpectrogramTileKey {
    std::uint64_t generation = 0; // the document content the tile was made from
    int channel = 0;
    double framesPerColumn = 1;
    std::int64_t tileIndex = 0;
    int height = 0;
    std::uint32_t low = 0;  // colour of silence (Windows RGB)
    std::uint32_t high = 0; // colour of full scale (Windows RGB)

    auto tie() const { return std::tie(generation, channel, framesPerColumn, tileIndex, height, low, high); }
    friend bool operator<(const SpectrogramTileKey& a, const SpectrogramTileKey& b) { return a.tie() < b.tie(); }
    friend bool operator==(const SpectrogramTileKey& a, const SpectrogramTileKey& b) { return a.tie() == b.tie(); }
};

class SpectrogramTile {
public:
    static constexpr int kColumns = 128;
    static constexpr int kFftSize = 1024;
    static constexpr double kFloorDb = -90;

    static QImage compute(const Sequence& channel, const SpectrogramTileKey& key);
};

// Where the painter gets tiles: computed on the spot (pictures without a window) or by a
// worker (the widget). tile() returns null for a tile that is not there yet.
class SpectrogramTiles {
public:
    virtual ~SpectrogramTiles() = default;
    virtual const QImage* tile(const Sequence& channel, const SpectrogramTileKey& key) = 0;
};

} // namespace audioeditor
