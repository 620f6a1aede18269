#pragma once

#include "tiles/TileReader.h"

#include <QString>

namespace tarvio::tiles {

/// Reads tiles from files named by a path template such as /maps/hunt/{z}/{x}/{y}.png
/// ({-y} for folders whose rows count from the south).
class FolderTileReader final : public TileReader {
public:
    explicit FolderTileReader(QString pathTemplate);

    std::variant<QByteArray, TileError> Read(const TileId& tile) override;

private:
    const QString pathTemplate_;
};

} // namespace tarvio::tiles
