// Where tiles land in the host's view, which is linear in minutes: every point of a tile must land
// within half a pixel of where the view puts its latitude and longitude.
#include "tiles/math/TileProjection.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace tarvio::test {
namespace {

using namespace tiles;

constexpr double kDegrees = 60; // minutes per degree

/// A view pixelWidth x pixelHeight centred on (lat, lon) (degrees) at zoom's scale times factor
/// (1: one tile pixel per screen pixel), true to scale at its centre, as the host keeps it.
LinearView ViewAt(double lat, double lon, int zoom, int width = 800, int height = 600, double factor = 1)
{
    LinearView view;
    view.pixelWidth = width;
    view.pixelHeight = height;
    view.lonSpan = LonSpanForZoom(zoom, width) * factor;
    view.latSpan = view.lonSpan / width * std::cos(lat * std::numbers::pi / 180) * height;
    view.westLon = lon * kDegrees - view.lonSpan / 2;
    view.southLat = lat * kDegrees - view.latSpan / 2;
    return view;
}

/// Where the tile pixel at global pixel (x, y) of zoom lands in the painted view: inside the tile
/// placed there, along the straight stretch of its band. Empty when no tile holds it.
std::optional<std::pair<double, double>> PaintedAt(const std::vector<TilePlacement>& placements, double x, double y,
                                                   int zoom)
{
    const TileId tile{zoom, WrapTileX(static_cast<long long>(std::floor(x / kTileSize)), zoom),
                      static_cast<int>(std::floor(y / kTileSize))};
    const double column = x - std::floor(x / kTileSize) * kTileSize; // tile pixels inside the tile
    const double row = y - tile.y * kTileSize;
    for (const TilePlacement& placement : placements) {
        if (placement.tile != tile)
            continue;
        for (const TileStrip& strip : placement.strips)
            if (row >= strip.firstRow && row <= strip.endRow) {
                const double along = (row - strip.firstRow) / (strip.endRow - strip.firstRow);
                return std::pair{placement.left + column / kTileSize * (placement.right - placement.left),
                                 strip.top + along * (strip.bottom - strip.top)};
            }
    }
    return std::nullopt;
}

struct ViewCase {
    const char* guards;
    LinearView view;
    int zoom;
};
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.guards; }

class PlacedTiles : public ::testing::TestWithParam<ViewCase> {};

// The central property: a point with known latitude and longitude is painted (from its tile
// pixel) where the view's linear maths, which the map painter uses for its drawings, puts it.
TEST_P(PlacedTiles, EveryPointLandsWithinHalfAPixelOfItsPlaceInTheView)
{
    const auto& [guards, view, zoom] = GetParam();
    SCOPED_TRACE(guards);
    const std::vector<TilePlacement> placements = TilesCovering(view, zoom);
    ASSERT_FALSE(placements.empty());
    EXPECT_EQ(static_cast<long long>(placements.size()), CountTilesCovering(view, zoom));
    double worst = 0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const double lon = view.ToLon(view.pixelWidth * i / 40.0) / kDegrees;
            const double lat = view.ToLat(view.pixelHeight * j / 40.0) / kDegrees;
            if (std::fabs(lat) >= kMaxLatitude)
                continue;
            const auto painted = PaintedAt(placements, LonToPixelX(lon, zoom), LatToPixelY(lat, zoom), zoom);
            ASSERT_TRUE(painted) << lat << ", " << lon << " lies on no tile";
            worst = std::max({worst, std::fabs(painted->first - view.ToPixelX(lon * kDegrees)),
                              std::fabs(painted->second - view.ToPixelY(lat * kDegrees))});
        }
    EXPECT_LT(worst, 0.5);
}

TEST_P(PlacedTiles, TilesCoverTheViewWithoutGapsOrOverlaps)
{
    const auto& [guards, view, zoom] = GetParam();
    SCOPED_TRACE(guards);
    const std::vector<TilePlacement> placements = TilesCovering(view, zoom);
    ASSERT_FALSE(placements.empty());
    std::map<std::pair<double, double>, std::vector<const TilePlacement*>> rows; // by top, bottom
    for (const TilePlacement& placement : placements) {
        rows[{placement.top, placement.bottom}].push_back(&placement);
        ASSERT_FALSE(placement.strips.empty());
        EXPECT_EQ(placement.strips.front().firstRow, 0);
        EXPECT_EQ(placement.strips.back().endRow, kTileSize);
        EXPECT_DOUBLE_EQ(placement.strips.front().top, placement.top);
        EXPECT_DOUBLE_EQ(placement.strips.back().bottom, placement.bottom);
        for (std::size_t i = 1; i < placement.strips.size(); ++i) {
            EXPECT_EQ(placement.strips[i].firstRow, placement.strips[i - 1].endRow);
            EXPECT_DOUBLE_EQ(placement.strips[i].top, placement.strips[i - 1].bottom);
        }
    }
    double previousBottom = std::numeric_limits<double>::quiet_NaN();
    for (const auto& [edges, row] : rows) {
        if (!std::isnan(previousBottom)) {
            EXPECT_DOUBLE_EQ(edges.first, previousBottom) << "rows meet";
        }
        previousBottom = edges.second;
        EXPECT_LE(row.front()->left, 0);
        EXPECT_GE(row.back()->right, view.pixelWidth);
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_NEAR(row[i]->left, row[i - 1]->right, 1e-6) << "columns meet";
    }
    const bool reachesNorthLimit = view.NorthLat() / kDegrees > kMaxLatitude;
    const bool reachesSouthLimit = view.southLat / kDegrees < -kMaxLatitude;
    if (!reachesNorthLimit) {
        EXPECT_LE(rows.begin()->first.first, 0);
    }
    if (!reachesSouthLimit) {
        EXPECT_GE(rows.rbegin()->first.second, view.pixelHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, PlacedTiles,
    ::testing::Values(ViewCase{"a fox hunt, one tile pixel per screen pixel", ViewAt(48.15, 11.58, 15), 15},
                      ViewCase{"between two levels, tiles stretched", ViewAt(48.15, 11.58, 15, 800, 600, 1.37), 15},
                      ViewCase{"southern hemisphere, odd size", ViewAt(-33.86, 151.21, 17, 1023, 457), 17},
                      ViewCase{"a region at 60°: tiles need bands", ViewAt(60, 10, 6), 6},
                      ViewCase{"the whole northern sky past the limit", ViewAt(70, 0, 3, 800, 900), 3},
                      ViewCase{"across the equator", ViewAt(0, -40, 5), 5},
                      ViewCase{"across the antimeridian (west of it)", ViewAt(65.5, 179.9, 12), 12},
                      ViewCase{"across the antimeridian (east of 180°)", ViewAt(-16.5, 180.05, 14), 14},
                      ViewCase{"far beyond the antimeridian", ViewAt(10, 540.2, 9), 9},
                      ViewCase{"the deepest zoom", ViewAt(52.52, 13.40, 19, 300, 200), 19}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TileCoverage, AViewAcrossTheAntimeridianShowsTheLastColumnsThenTheFirst)
{
    const LinearView view = ViewAt(20, 179.95, 12, 512, 256);
    const std::vector<TilePlacement> placements = TilesCovering(view, 12);
    std::vector<int> columns;
    for (const TilePlacement& placement : placements)
        if (placement.tile.y == placements.front().tile.y)
            columns.push_back(placement.tile.x);
    EXPECT_THAT(columns, ::testing::ElementsAre(4094, 4095, 0));
}

TEST(TileCoverage, AViewWiderThanTheWorldShowsItsTilesAgain)
{
    LinearView view{1024, 512, -21600, -5000, 2 * 21600, 10000};
    EXPECT_EQ(CountTilesCovering(view, 1), 8);
    const std::vector<TilePlacement> placements = TilesCovering(view, 1);
    EXPECT_EQ(std::count_if(placements.begin(), placements.end(), [](const auto& p) { return p.tile == TileId{1, 0, 0}; }),
              2);
}

TEST(TileCoverage, BeyondTheMercatorLimitsAndForUnusableViewsThereAreNoTiles)
{
    struct Case {
        const char* guards;
        LinearView view;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{"north of 85.05°", {800, 600, 600, 86 * 60, 100, 60}},
                          Case{"south of -85.05°", {800, 600, 600, -89 * 60, 100, 60}},
                          Case{"mirrored longitude", {800, 600, 600, 3000, -100, 60}},
                          Case{"no latitude span", {800, 600, 600, 3000, 100, 0}},
                          Case{"no pixels", {0, 600, 600, 3000, 100, 60}},
                          Case{"not a number", {800, 600, nan, 3000, 100, 60}},
                          Case{"absurdly far", {800, 600, 1e12, 3000, 100, 60}}}) {
        EXPECT_EQ(CountTilesCovering(c.view, 5), 0) << c.guards;
        EXPECT_TRUE(TilesCovering(c.view, 5).empty()) << c.guards;
        if (!c.view.IsTileable()) {
            EXPECT_EQ(ZoomForView(c.view, 1000), 0) << c.guards;
        }
    }
}

TEST(TileCoverage, TheZoomFollowsTheScaleAndDropsWhenAViewWouldNeedTooManyTiles)
{
    EXPECT_EQ(ZoomForView(ViewAt(48.15, 11.58, 15), 512), 15);
    EXPECT_EQ(ZoomForView(ViewAt(48.15, 11.58, 15, 800, 600, 1.37), 512), 15);
    EXPECT_EQ(ZoomForView(ViewAt(48.15, 11.58, 15, 800, 600, 1.5), 512), 14);
    const LinearView huge = ViewAt(48.15, 11.58, 15, 32767, 32767);
    const int zoom = ZoomForView(huge, 512);
    EXPECT_LT(zoom, 15);
    EXPECT_LE(CountTilesCovering(huge, zoom), 512);
    EXPECT_GT(CountTilesCovering(huge, zoom + 1), 512);
    EXPECT_EQ(ZoomForView(LinearView{800, 600, 0, 0, 21600.0 * 900, 60}, 512), 0) << "900 times round the world";
}

// The band error computed in closed form against the error of every row, worked out directly.
TEST(BandError, MatchesTheLargestErrorOfAnyRow)
{
    struct Case {
        const char* guards;
        LinearView view;
        int zoom;
    };
    for (const Case& c : {Case{"fox hunt", ViewAt(48.15, 11.58, 15), 15}, Case{"region at 60°", ViewAt(60, 10, 6), 6},
                          Case{"southern", ViewAt(-70, 10, 4), 4}, Case{"equator", ViewAt(0.3, 10, 2), 2}}) {
        const int tileY = static_cast<int>(LatToPixelY(c.view.ToLat(c.view.pixelHeight / 2.0) / kDegrees, c.zoom)) / kTileSize;
        const auto screenY = [&](double row) {
            return c.view.ToPixelY(PixelYToLat(tileY * kTileSize + row, c.zoom) * kDegrees);
        };
        double worst = 0;
        for (int row = 0; row <= kTileSize; ++row) {
            const double stretched = screenY(0) + row / 256.0 * (screenY(256) - screenY(0));
            worst = std::max(worst, std::fabs(screenY(row) - stretched));
        }
        const double computed = BandError(c.view, c.zoom, tileY, 0, kTileSize);
        EXPECT_GE(computed, worst - 1e-9) << c.guards;
        EXPECT_NEAR(computed, worst, 0.01 * worst + 1e-9) << c.guards;
    }
}

TEST(BandError, FollowsTheRuleOfThumbForAWholeTileAtItsOwnScale)
{
    for (double lat : {10.0, 48.0, 60.0, 75.0})
        for (int zoom : {8, 12, 15}) {
            const LinearView view = ViewAt(lat, 10, zoom);
            const double radiansPerPixel = view.Ky() / kDegrees * std::numbers::pi / 180;
            const double rule = 8192 * std::tan(lat * std::numbers::pi / 180) * radiansPerPixel;
            const int tileY = static_cast<int>(LatToPixelY(lat, zoom)) / kTileSize;
            EXPECT_NEAR(BandError(view, zoom, tileY, 0, kTileSize), rule, 0.1 * rule) << lat << "° at zoom " << zoom;
        }
}

TEST(TileStrips, AFoxHuntNeedsOneBandAndARegionSeveralEachBelowTheLimit)
{
    const LinearView hunt = ViewAt(48.15, 11.58, 15);
    const int huntRow = static_cast<int>(LatToPixelY(48.15, 15)) / kTileSize;
    EXPECT_EQ(TileStrips(hunt, 15, huntRow, 0.5).size(), 1u);

    const LinearView region = ViewAt(60, 10, 6);
    const int regionRow = static_cast<int>(LatToPixelY(60, 6)) / kTileSize;
    ASSERT_GT(BandError(region, 6, regionRow, 0, kTileSize), 0.5);
    const std::vector<TileStrip> strips = TileStrips(region, 6, regionRow, 0.5);
    EXPECT_GT(strips.size(), 1u);
    for (const TileStrip& strip : strips)
        EXPECT_LT(BandError(region, 6, regionRow, strip.firstRow, strip.endRow), 0.5);
    EXPECT_EQ(TileStrips(region, 6, regionRow, 0).size(), static_cast<std::size_t>(kTileSize)) << "no limit: one band per row";
}

} // namespace
} // namespace tarvio::test
