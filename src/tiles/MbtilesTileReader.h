#pragma once

#include "tiles/TileReader.h"

#include <QString>

#include <memory>
#include <optional>

namespace tarvio::tiles {

/// Reads raster tiles from an MBTiles file (SQLite, table tiles(zoom_level, tile_column,
/// tile_row, tile_data), rows counted from the south). Opens the file read-only on first use,
/// through a database connection of its own; a file that cannot be opened or holds no tiles
/// table fails every tile with the same Unreadable error.
class MbtilesTileReader final : public TileReader {
public:
    explicit MbtilesTileReader(QString file);
    ~MbtilesTileReader() override;

    std::variant<QByteArray, TileError> Read(const TileId& tile) override;

private:
    struct Connection;
    /// Opens the file and prepares the query; the error that stops every read when it cannot.
    std::optional<TileError> Open();

    const QString file_;
    const QString connectionName_; ///< unique while this reader exists
    std::unique_ptr<Connection> connection_;
    std::optional<TileError> broken_; ///< why the file cannot be read, once that is known
};

} // namespace tarvio::tiles
