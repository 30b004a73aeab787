/*
 * Computes each tile on the caller's thread the first time its key is asked for, then returns the
 * stored image.
 */
#include "audioeditor/view/ImmediateSpectrogramTiles.h"

namespace audioeditor {

const QImage* ImmediateSpectrogramTiles::tile(const Sequence& channel, const SpectrogramTileKey& key)
{
    auto it = m_tiles.find(key);
    if (it == m_tiles.end())
        it = m_tiles.emplace(key, SpectrogramTile::compute(channel, key)).first;
    return &it->second;
}

} // namespace audioeditor
