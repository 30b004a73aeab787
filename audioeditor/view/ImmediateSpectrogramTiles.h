#pragma once

// ImmediateSpectrogramTiles: tiles computed on the caller's thread when first asked for and kept
// for the object's life. For pictures without a window (SaveWaveImage, command-line pictures),
// where the whole picture is wanted at once. One thread at a time.

#include "audioeditor/view/SpectrogramTile.h"

#include <map>

namespace audioeditor {

class ImmediateSpectrogramTiles : public SpectrogramTiles {
public:
    const QImage* tile(const Sequence& channel, const SpectrogramTileKey& key) override;

private:
    std::map<SpectrogramTileKey, QImage> m_tiles;
};

} // namespace audioeditor
