#pragma once

#include <QMetaType>
#include <QString>

namespace tarvio::tiles {

/// Why a tile could not be shown: the one error type of the map tiles.
struct TileError {
    enum class Kind {
        Missing,    ///< the source has no tile there (outside a prepared area, HTTP 404)
        Unreadable, ///< the source cannot be read at all: a broken or foreign file, a refused setting
        NotAnImage, ///< the tile's bytes are no image that can be shown
        Network,    ///< the server could not be reached or answered with an error
        Timeout,    ///< the server did not answer in time
    };
    Kind kind = Kind::Unreadable;
    /// What went wrong, for the user, the same for every tile that fails the same way (no tile
    /// numbers, no paths of single tiles), e.g. "404 Not Found".
    QString reason;

    bool operator==(const TileError&) const = default;
};

} // namespace tarvio::tiles

Q_DECLARE_METATYPE(tarvio::tiles::TileError)
