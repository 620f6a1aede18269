#include "TileCache.h"

#include <algorithm>

namespace tarvio::tiles {

TileCache::TileCache(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

const QImage* TileCache::Find(const TileId& tile) const
{
    const auto found = index_.find(tile);
    return found == index_.end() ? nullptr : &found->second->second;
}

void TileCache::Touch(const TileId& tile)
{
    const auto found = index_.find(tile);
    if (found != index_.end())
        entries_.splice(entries_.begin(), entries_, found->second);
}

void TileCache::Insert(const TileId& tile, QImage image, const std::unordered_set<TileId, TileIdHash>& keep)
{
    const auto found = index_.find(tile);
    if (found != index_.end()) {
        found->second->second = std::move(image);
        Touch(tile);
    } else {
        entries_.emplace_front(tile, std::move(image));
        index_.emplace(tile, entries_.begin());
    }
    auto candidate = entries_.end();
    while (entries_.size() > capacity_ && candidate != entries_.begin()) {
        --candidate;
        if (keep.contains(candidate->first))
            continue;
        index_.erase(candidate->first);
        candidate = entries_.erase(candidate);
    }
}

} // namespace tarvio::tiles
