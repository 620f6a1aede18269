#include "HuntBuilder.h"

#include "estimate/Ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvio::estimate {
namespace {

using test::Distance;

const GeoPoint kCenter{65.0, -20.0};
const ErrorEllipse kEllipse{1200, 300, 35, false};

TEST(EllipsePolygonTest, VerticesLieOnTheEllipseCounterClockwise)
{
    const std::vector<GeoPoint> polygon = EllipsePolygon(kCenter, kEllipse, 72);
    ASSERT_EQ(polygon.size(), 72u);
    for (const GeoPoint& p : polygon)
        EXPECT_NEAR(EllipseDistance(kCenter, kEllipse, p), 1.0, 1e-9);
    // First vertex: the end of the long axis in the direction of its azimuth.
    double distance = 0, azimuth = 0, ignored = 0;
    GeographicLib::Geodesic::WGS84().Inverse(kCenter.latitude, kCenter.longitude, polygon[0].latitude,
                                             polygon[0].longitude, distance, azimuth, ignored);
    EXPECT_NEAR(distance, 1200, 1e-6);
    EXPECT_NEAR(azimuth, 35, 1e-9);
    // A quarter turn later: the short axis, 90 degrees anticlockwise (azimuth 305).
    EXPECT_NEAR(Distance(kCenter, polygon[18]), 300, 1e-6);
    // Signed area on the longitude/latitude plane: positive means counter-clockwise.
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const GeoPoint& a = polygon[i];
        const GeoPoint& b = polygon[(i + 1) % polygon.size()];
        area += a.longitude * b.latitude - b.longitude * a.latitude;
    }
    EXPECT_GT(area, 0);
}

TEST(EllipsePolygonTest, RefusesTooFewPointsAndNonFiniteEllipses)
{
    EXPECT_TRUE(EllipsePolygon(kCenter, kEllipse, 2).empty());
    EXPECT_TRUE(EllipsePolygon(kCenter, {std::numeric_limits<double>::infinity(), 300, 35, false}, 36).empty());
    EXPECT_TRUE(EllipsePolygon(kCenter, {1200, std::nan(""), 35, false}, 36).empty());
    EXPECT_TRUE(EllipsePolygon({std::nan(""), 0}, kEllipse, 36).empty());
    EXPECT_EQ(EllipsePolygon(kCenter, kEllipse, 3).size(), 3u);
}

TEST(EllipseContainsTest, ScaledDistanceDecides)
{
    const auto along = [](double azimuth, double distance) {
        GeoPoint p;
        GeographicLib::Geodesic::WGS84().Direct(kCenter.latitude, kCenter.longitude, azimuth, distance, p.latitude,
                                                p.longitude);
        return p;
    };
    EXPECT_TRUE(EllipseContains(kCenter, kEllipse, kCenter));
    EXPECT_TRUE(EllipseContains(kCenter, kEllipse, along(35, 1190)));
    EXPECT_FALSE(EllipseContains(kCenter, kEllipse, along(35, 1210)));
    EXPECT_TRUE(EllipseContains(kCenter, kEllipse, along(215, 1190))); // the other end of the long axis
    EXPECT_TRUE(EllipseContains(kCenter, kEllipse, along(125, 295)));
    EXPECT_FALSE(EllipseContains(kCenter, kEllipse, along(125, 305)));
}

} // namespace
} // namespace tarvio::estimate
