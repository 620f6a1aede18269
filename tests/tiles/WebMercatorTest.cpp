// Web Mercator tile maths: positions, wrapping, clamping at the poles and the zoom for a scale.
#include "tiles/math/WebMercator.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tarvio::test {
namespace {

using namespace tiles;

// Reference tiles worked out with the formula of the slippy-map convention,
// y = (1 - asinh(tan(lat)) / pi) / 2 * 2^z, independently of the code under test.
struct KnownPlace {
    const char* guards;
    double lat;
    double lon;
    int zoom;
    double tileX; ///< tiles, with the fraction
    double tileY;
};
void PrintTo(const KnownPlace& place, std::ostream* out) { *out << place.guards; }

class KnownPlaces : public ::testing::TestWithParam<KnownPlace> {};

TEST_P(KnownPlaces, LandInTheirReferenceTileAndComeBack)
{
    const KnownPlace& place = GetParam();
    SCOPED_TRACE(place.guards);
    EXPECT_NEAR(LonToPixelX(place.lon, place.zoom), place.tileX * kTileSize, 1e-3);
    EXPECT_NEAR(LatToPixelY(place.lat, place.zoom), place.tileY * kTileSize, 1e-3);
    EXPECT_NEAR(PixelXToLon(LonToPixelX(place.lon, place.zoom), place.zoom), place.lon, 1e-9);
    EXPECT_NEAR(PixelYToLat(LatToPixelY(place.lat, place.zoom), place.zoom), place.lat, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Mercator, KnownPlaces,
    ::testing::Values(KnownPlace{"northern and eastern hemisphere", 48.1372, 11.5756, 15, 17437.636835555557, 11371.940898088802},
                      KnownPlace{"southern hemisphere", -33.8568, 151.2153, 17, 120591.81056, 78650.03001979429},
                      KnownPlace{"just west of the prime meridian, zoom 19", 51.4779, -0.0015, 19, 262141.81546666668,
                                 174408.14450021627},
                      KnownPlace{"far north", 64.1466, -21.9426, 12, 1798.3419733333333, 1088.5613675122352}));

TEST(WebMercator, TheWorldEndsAtTheMercatorLimitsAndLatitudesBeyondClampToIt)
{
    for (int zoom : {kMinZoom, 10, kMaxZoom}) {
        const double world = WorldPixels(zoom);
        EXPECT_DOUBLE_EQ(world, 256.0 * (1 << zoom));
        EXPECT_NEAR(LatToPixelY(kMaxLatitude, zoom), 0, 1e-6 * world);
        EXPECT_NEAR(LatToPixelY(-kMaxLatitude, zoom), world, 1e-6 * world);
        EXPECT_DOUBLE_EQ(LatToPixelY(90, zoom), LatToPixelY(kMaxLatitude, zoom));
        EXPECT_DOUBLE_EQ(LatToPixelY(-400, zoom), LatToPixelY(-kMaxLatitude, zoom));
        EXPECT_NEAR(LatToPixelY(0, zoom), world / 2, 1e-9 * world);
        EXPECT_NEAR(PixelYToLat(-100, zoom), kMaxLatitude, 1e-9);
        EXPECT_NEAR(PixelYToLat(world + 100, zoom), -kMaxLatitude, 1e-9);
    }
}

TEST(WebMercator, LongitudeIsLinearAndNotWrappedSoAViewAcrossTheAntimeridianStaysInOrder)
{
    const int zoom = 3;
    const double world = WorldPixels(zoom);
    EXPECT_DOUBLE_EQ(LonToPixelX(-180, zoom), 0);
    EXPECT_DOUBLE_EQ(LonToPixelX(0, zoom), world / 2);
    EXPECT_DOUBLE_EQ(LonToPixelX(180, zoom), world);
    EXPECT_DOUBLE_EQ(LonToPixelX(190, zoom), world * (1 + 10.0 / 360));
    EXPECT_DOUBLE_EQ(PixelXToLon(world * (1 + 10.0 / 360), zoom), 190);
}

TEST(WebMercator, ColumnsWrapIntoTheWorldAndRowsFlipForTms)
{
    struct Case {
        long long column;
        int zoom;
        int wrapped;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{-1, 1, 1}, Case{2, 1, 0}, Case{5, 1, 1}, Case{1LL << 19, 19, 0},
                          Case{-(1LL << 19) - 1, 19, (1 << 19) - 1}, Case{-(3LL << 40), 19, 0}})
        EXPECT_EQ(WrapTileX(c.column, c.zoom), c.wrapped) << c.column << " at zoom " << c.zoom;
    EXPECT_EQ(TmsRow(0, 1), 1);
    EXPECT_EQ(TmsRow(1, 1), 0);
    EXPECT_EQ(TmsRow(0, 19), (1 << 19) - 1);
    EXPECT_EQ(TmsRow(11371, 15), 32767 - 11371);
}

TEST(WebMercator, TheZoomForAScaleIsTheLevelWithTheNearestPixelSize)
{
    for (int zoom = kMinZoom; zoom <= kMaxZoom; ++zoom) {
        const double exact = MinutesPerTilePixel(zoom);
        EXPECT_EQ(ZoomForScale(exact), zoom);
        EXPECT_EQ(ZoomForScale(exact * 1.4), zoom) << "up to sqrt(2) coarser stays at the level";
        EXPECT_EQ(ZoomForScale(exact / 1.4), zoom) << "up to sqrt(2) finer stays at the level";
        if (zoom > kMinZoom) {
            EXPECT_EQ(ZoomForScale(exact * 1.5), zoom - 1);
        }
        // A view snapped to the level shows one tile pixel per screen pixel.
        EXPECT_DOUBLE_EQ(LonSpanForZoom(zoom, 800) / 800, exact);
        EXPECT_EQ(ZoomForScale(LonSpanForZoom(zoom, 800) / 800), zoom);
    }
    EXPECT_NEAR(MinutesPerTilePixel(15) * 1852 * std::cos(48.0 * std::numbers::pi / 180), 3.19, 0.01) << "metres per pixel at 48°";
}

TEST(WebMercator, ScalesOutsideTheLevelsClampAndNonsenseGivesTheCoarsestLevel)
{
    EXPECT_EQ(ZoomForScale(MinutesPerTilePixel(kMaxZoom) / 100), kMaxZoom);
    EXPECT_EQ(ZoomForScale(1000), kMinZoom);
    for (double nonsense : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ZoomForScale(nonsense), kMinZoom) << nonsense;
}

TEST(WebMercator, WheelStepsMoveBetweenLevels)
{
    struct Row {
        double lonMinutesPerPixel;
        int steps;
        int zoom;
        const char* guards;
    };
    const double at12 = MinutesPerTilePixel(12);
    const Row rows[] = {
        {at12, 1, 13, "one step in from a level"},
        {at12, -1, 11, "one step out from a level"},
        {at12, 3, 15, "several steps at once"},
        {at12 * (1 + 1e-5), 1, 13, "a view a rounding off its level counts as on it"},
        {at12 / 1.3, 1, 13, "between 12 and 13, one step in gives 13"},
        {at12 / 1.3, -1, 12, "between 12 and 13, one step out gives 12"},
        {at12 * 1.3, 1, 12, "between 11 and 12 (nearer 12), in gives 12"},
        {at12 * 1.3, -1, 11, "between 11 and 12, out gives 11"},
        {MinutesPerTilePixel(kMaxZoom), 1, kMaxZoom, "no level beyond the finest"},
        {MinutesPerTilePixel(kMinZoom), -1, kMinZoom, "nor beyond the coarsest"},
        {1000, 1, kMinZoom, "a view of more than the world steps in to the coarsest level"},
        {1e-6, -1, kMaxZoom, "a view finer than the finest steps out to the finest"},
        {0, 1, kMinZoom, "no scale"},
        {std::numeric_limits<double>::quiet_NaN(), 1, kMinZoom, "no scale"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ZoomAfterSteps(row.lonMinutesPerPixel, row.steps), row.zoom) << row.guards;
}

} // namespace
} // namespace tarvio::test
