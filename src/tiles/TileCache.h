#pragma once

#include "tiles/math/WebMercator.h"

#include <QImage>

#include <cstddef>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tarvio::tiles {

/// Decoded tiles in memory; beyond its capacity the least recently used tiles are dropped first.
class TileCache {
public:
    /// capacity: tiles kept, at least 1 (a 256 x 256 tile takes 256 KB).
    explicit TileCache(std::size_t capacity);

    /// The tile's image, or null; does not count as a use.
    const QImage* Find(const TileId& tile) const;
    /// Marks tile as just used, if it is there.
    void Touch(const TileId& tile);
    /// Keeps image as tile's, as just used, then drops the least recently used tiles beyond the
    /// capacity except those in keep (the tiles in view).
    void Insert(const TileId& tile, QImage image, const std::unordered_set<TileId, TileIdHash>& keep);
    std::size_t Size() const { return entries_.size(); }

private:
    using Entry = std::pair<TileId, QImage>;
    std::size_t capacity_;
    std::list<Entry> entries_; ///< the most recently used first
    std::unordered_map<TileId, std::list<Entry>::iterator, TileIdHash> index_;
};

} // namespace tarvio::tiles
