#pragma once

#include "tiles/math/LinearView.h"
#include "tiles/math/WebMercator.h"

#include <vector>

namespace tarvio::tiles {

// Web Mercator tiles in a view that is linear in latitude. Longitude is linear in both, so a
// tile's columns land exactly. Latitude is not: each tile is drawn in horizontal bands whose north
// and south edges land exactly at the view's y of their latitudes, and the rows inside a band
// land on a straight stretch between them, off by at most the band's error (BandError).

/// One horizontal band of a tile, drawn as one stretch.
struct TileStrip {
    int firstRow = 0;  ///< first tile row of the band, tile pixels from the tile's north edge
    int endRow = 0;    ///< one past the band's last tile row, tile pixels
    double top = 0;    ///< screen y of the band's north edge, pixels
    double bottom = 0; ///< screen y of the band's south edge, pixels
};

/// Where one tile lands in a view.
struct TilePlacement {
    TileId tile;                   ///< column wrapped into the world
    double left = 0;               ///< screen x of the tile's west edge, pixels
    double right = 0;              ///< screen x of its east edge, pixels
    double top = 0;                ///< screen y of its north edge, pixels
    double bottom = 0;             ///< screen y of its south edge, pixels
    std::vector<TileStrip> strips; ///< its rows, north to south, covering 0 .. kTileSize
};

/// How many tiles at zoom a view shows (what TilesCovering would return, without making them);
/// 0 when the view is not tileable or lies beyond ±kMaxLatitude. Check it (or use ZoomForView)
/// before TilesCovering: a wide view at a deep zoom has more tiles than memory holds.
long long CountTilesCovering(const LinearView& view, int zoom);

/// The tiles at zoom (0 .. 30) that view shows, row by row from the north-west, each split into
/// the fewest bands whose error stays below maxRowError (pixels). A view wider than the world
/// shows a tile more than once. Empty when the view is not tileable or lies beyond ±kMaxLatitude.
std::vector<TilePlacement> TilesCovering(const LinearView& view, int zoom, double maxRowError = 0.5);

/// The zoom to show view at: ZoomForScale(view.Kx()), lowered while more than maxTiles tiles would
/// cover the view; 0 (show no tiles) when even kMinZoom needs more, or the view is not tileable.
int ZoomForView(const LinearView& view, long long maxTiles);

/// Largest distance (screen pixels) between where rows firstRow .. endRow of the tiles in row
/// tileY at zoom belong in view and where they land when that band is drawn as one straight
/// stretch between its edges. About 8192 * tan(latitude) * (the view's latitude radians per
/// pixel) for a whole tile shown at its own scale.
double BandError(const LinearView& view, int zoom, int tileY, int firstRow, int endRow);

/// The rows of the tiles in row tileY at zoom split into the fewest equal bands (at most one per
/// row) whose BandError stays below maxError (pixels), with their screen y in view.
std::vector<TileStrip> TileStrips(const LinearView& view, int zoom, int tileY, double maxError);

} // namespace tarvio::tiles
