#pragma once

#include <cstddef>

namespace tarvio::tiles {

/// Pixels along each side of a tile.
inline constexpr int kTileSize = 256;
/// Zoom levels that tiles are shown at: 1 shows the world in 2 x 2 tiles, 19 a street corner.
inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 19;
/// Latitude (degrees) of the north edge of the square Web Mercator world; the south edge is its
/// negative. Tiles show nothing beyond.
inline constexpr double kMaxLatitude = 85.05112877980659;
/// Minutes of arc all the way round the equator.
inline constexpr double kMinutesAround = 21600;

/// One tile in the XYZ scheme: zoom z, column x from the antimeridian eastwards, row y from the
/// north edge southwards, each 0 .. 2^z - 1.
struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TileId&) const = default;
    /// By zoom, then column, then row (for ordered containers).
    bool operator<(const TileId& other) const
    {
        if (z != other.z)
            return z < other.z;
        return x != other.x ? x < other.x : y < other.y;
    }
};

/// A hash of a tile for unordered containers.
struct TileIdHash {
    std::size_t operator()(const TileId& tile) const noexcept;
};

/// Pixels across the whole world at zoom: 256 * 2^zoom.
double WorldPixels(int zoom);

/// Global pixel x at zoom (0 at 180° W, growing east) of longitude lon (degrees, east positive).
/// Not wrapped: 190° E lies 10° east of the world's east edge, so that a view across the
/// antimeridian keeps its columns in order.
double LonToPixelX(double lon, int zoom);
/// Global pixel y at zoom (0 at the north edge, growing south) of latitude lat (degrees, north
/// positive), clamped to ±kMaxLatitude.
double LatToPixelY(double lat, int zoom);
/// Longitude (degrees) at global pixel x at zoom; not wrapped (the inverse of LonToPixelX).
double PixelXToLon(double x, int zoom);
/// Latitude (degrees) at global pixel y at zoom, y clamped to the world (0 .. WorldPixels).
double PixelYToLat(double y, int zoom);

/// Column (any integer, e.g. one east of the antimeridian) wrapped into 0 .. 2^zoom - 1.
int WrapTileX(long long column, int zoom);
/// The row of XYZ row y in the TMS scheme (rows counted from the south, as MBTiles stores them).
int TmsRow(int y, int zoom);

/// Minutes of longitude that one tile pixel spans at zoom (the same at every latitude).
double MinutesPerTilePixel(int zoom);
/// The zoom (kMinZoom .. kMaxZoom) whose tile pixels come nearest in size (by ratio) to
/// lonMinutesPerPixel (minutes of longitude per screen pixel); kMinZoom when it is not a
/// positive finite number.
int ZoomForScale(double lonMinutesPerPixel);
/// Longitude span (minutes of arc) of a view pixelWidth pixels wide in which one tile pixel at
/// zoom is one screen pixel: the span a view snaps to so that its tiles are sharp.
double LonSpanForZoom(int zoom, int pixelWidth);
/// The zoom level steps levels finer (steps > 0) or coarser (steps < 0) than a view of
/// lonMinutesPerPixel (minutes of longitude per screen pixel), clamped to kMinZoom .. kMaxZoom.
/// A view between two levels counts from the next level in the steps' direction, so that one
/// step always moves the way the wheel turned: from between levels 12 and 13, +1 gives 13 and
/// -1 gives 12. kMinZoom when lonMinutesPerPixel is not a positive finite number.
int ZoomAfterSteps(double lonMinutesPerPixel, int steps);

} // namespace tarvio::tiles
