#pragma once

#include "tiles/TileError.h"
#include "tiles/math/WebMercator.h"

#include <QByteArray>

#include <variant>

namespace tarvio::tiles {

/// Reads encoded tiles from local storage, blocking. A LocalTileSource makes, uses and destroys
/// its reader on one thread of its own.
class TileReader {
public:
    virtual ~TileReader() = default;

    /// The encoded bytes of tile, or why there are none (Missing when the storage has no such
    /// tile, Unreadable when the storage itself cannot be read).
    virtual std::variant<QByteArray, TileError> Read(const TileId& tile) = 0;
};

} // namespace tarvio::tiles
