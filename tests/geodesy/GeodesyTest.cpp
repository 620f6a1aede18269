// The geodesic on the WGS84 ellipsoid (the hosts' DistanceAndBearing) against published values.
#include "geodesy/Geodesy.h"

#include <gmock/gmock.h>

#include <cmath>

namespace tarvio::test {
namespace {

double Dms(double degrees, double minutes, double seconds) { return degrees + minutes / 60 + seconds / 3600; }

struct KnownGeodesic {
    const char* what;
    double lat1, lon1, lat2, lon2; // degrees
    double distance;               // kilometres
    double bearing;                // degrees
    double distanceTolerance;      // kilometres
    double bearingTolerance;       // degrees
};

TEST(Geodesy, MatchesKnownValues)
{
    const KnownGeodesic rows[] = {
        // The classic test line Flinders Peak to Buninyong (54 972.271 m, 306°52'05.37").
        {"Flinders Peak - Buninyong", -Dms(37, 57, 3.72030), Dms(144, 25, 29.52440), -Dms(37, 39, 10.15610),
         Dms(143, 55, 35.38390), 54.972271, Dms(306, 52, 5.37), 2e-6, 2e-5},
        // One degree along the equator is 2 pi a / 360 with a = 6378137 m.
        {"equator, one degree east", 0, 0, 0, 1, 111.31949079327357, 90, 1e-9, 1e-9},
        // The WGS84 meridian quadrant, equator to pole: 10 001 965.729 m.
        {"equator to the north pole", 0, 0, 90, 0, 10001.965729, 0, 2e-6, 1e-9},
        // Due south and due west: bearings from 180 on must come out as 180 and 270.
        {"due south", 1, 0, 0, 0, 110.57438855779878, 180, 1e-6, 1e-9},
        {"due west", 0, 1, 0, 0, 111.31949079327357, 270, 1e-9, 1e-9},
    };
    for (const auto& row : rows) {
        double distance = -1;
        double bearing = -1;
        geodesy::GeodesicDistanceAndBearing(row.lat1, row.lon1, row.lat2, row.lon2, distance, bearing);
        EXPECT_NEAR(distance, row.distance, row.distanceTolerance) << row.what;
        EXPECT_NEAR(bearing, row.bearing, row.bearingTolerance) << row.what;
    }
}

TEST(Geodesy, BearingAlwaysLiesFromZeroBelow360)
{
    // Rows whose raw azimuth is negative, zero or -0: each must land in [0, 360) without a sign.
    const double rows[][4] = {
        {0, 0, 1, 0},       // due north: 0, never -0 or 360
        {0, 0, 1, -1e-13},  // a hair west of north: just below 360, still below it
        {0, 0, 1, -1e-16},  // closer still: the sum rounds to 360 and must wrap to 0
        {50, 10, 50.1, 9.9}, // north-west: negative azimuth, +360
        {50, 10, 49.9, 9.9}, // south-west
    };
    for (const auto& row : rows) {
        double distance = 0;
        double bearing = -1;
        geodesy::GeodesicDistanceAndBearing(row[0], row[1], row[2], row[3], distance, bearing);
        EXPECT_GE(bearing, 0.0);
        EXPECT_LT(bearing, 360.0);
        EXPECT_FALSE(std::signbit(bearing));
    }
}

TEST(Geodesy, SamePointIsZeroKilometresAway)
{
    double distance = -1;
    double bearing = -1;
    geodesy::GeodesicDistanceAndBearing(52.125, 5.12, 52.125, 5.12, distance, bearing);
    EXPECT_EQ(distance, 0.0);
    EXPECT_GE(bearing, 0.0);
    EXPECT_LT(bearing, 360.0);
}

TEST(Geodesy, ImpossibleCoordinatesGiveNaN)
{
    // Rows: a latitude beyond the pole (as a station at -9999 minutes would give) and NaN input.
    const double rows[][4] = {{-166.65, -166.65, 10, 10}, {91, 0, 0, 0}, {0, 0, NAN, 0}};
    for (const auto& row : rows) {
        double distance = 0;
        double bearing = 0;
        geodesy::GeodesicDistanceAndBearing(row[0], row[1], row[2], row[3], distance, bearing);
        EXPECT_TRUE(std::isnan(distance));
        EXPECT_TRUE(std::isnan(bearing));
    }
}

} // namespace
} // namespace tarvio::test
