#pragma once

#include "tiles/TileError.h"
#include "tiles/math/WebMercator.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <vector>

Q_DECLARE_METATYPE(tarvio::tiles::TileId)

namespace tarvio::tiles {

/// Where map tiles come from: a folder, an MBTiles file, a tile server. Loading is asynchronous;
/// every answer comes later from the event loop, never from within a call, so nothing that asks
/// for tiles ever waits for them.
class TileSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~TileSource() override = default;

    /// Loads tiles, in this order and ahead of every tile asked for earlier that has not started
    /// loading (the newest view first). Each gets one answer, tileLoaded or tileFailed, unless it
    /// is cancelled first. A tile asked for again while it waits or loads is loaded once.
    virtual void Request(const std::vector<TileId>& tiles) = 0;
    /// Drops tile (it left the view): not loaded if it has not started, stopped if it is loading
    /// where that is possible, and no answer comes for it either way.
    virtual void Cancel(const TileId& tile) = 0;
    /// What the tiles come from, for messages: a server's host name, a file, a folder template.
    virtual QString Name() const = 0;

signals:
    /// tile has arrived; image is its picture (any size, usually 256 x 256 pixels).
    void tileLoaded(const tarvio::tiles::TileId& tile, const QImage& image);
    /// tile could not be loaded, for error's reason.
    void tileFailed(const tarvio::tiles::TileId& tile, const tarvio::tiles::TileError& error);
};

} // namespace tarvio::tiles
