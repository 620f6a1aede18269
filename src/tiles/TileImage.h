#pragma once

#include "tiles/TileError.h"
#include "tiles/math/WebMercator.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <variant>

namespace tarvio::tiles {

/// Largest encoded tile accepted, bytes: map tiles are tens of kilobytes.
inline constexpr qint64 kMaxTileBytes = 8 * 1024 * 1024;
/// Largest width or height of a decoded tile, pixels (tiles are 256 or 512 pixels).
inline constexpr int kMaxTilePixels = 1024;

/// The picture in bytes (PNG, JPEG or any format Qt reads), ready to paint (Format_RGB32, or
/// Format_ARGB32_Premultiplied when it has transparency), or why it is none: NotAnImage for bytes that are no image,
/// an empty or oversized one.
std::variant<QImage, TileError> DecodeTile(const QByteArray& bytes);

/// pathOrUrl with the tile's numbers put in: {z}, {x}, {y}, {-y} (the row counted from the south,
/// as TMS folders have it) and {s} (a, b or c, the same for a tile every time).
QString ExpandTileTemplate(const QString& pathOrUrl, const TileId& tile);

} // namespace tarvio::tiles
