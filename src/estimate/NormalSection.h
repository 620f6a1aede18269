#pragma once

#include "Wgs84.h"

#include <cmath>
#include <numbers>

namespace tarvio::estimate {

/// Azimuths along normal sections: the fast bearing model of the hunt estimate and the
/// probability map.
///
/// The azimuth at a station A towards a point B is taken from the chord A to B (earth-centred
/// coordinates, WGS84) projected on A's horizon plane. That is the azimuth of the normal
/// section at A through B, which differs from the geodesic azimuth by about e^2 s^2 / (12 N^2):
/// at most 3e-9 rad at 15 km (0.05 mm sideways at that distance), 3.5e-8 rad at 50 km (2 mm)
/// and 1.3e-6 rad at 300 km (0.4 m), far below any bearing's error. One azimuth costs a few
/// multiplications and one atan2, against about a microsecond for a geodesic inverse problem,
/// which lets a fit over a thousand bearings run in about a millisecond.
class EarthPoint {
public:
    EarthPoint() = default;

    /// The point at latitude and longitude (degrees) on the WGS84 ellipsoid (height 0).
    static EarthPoint At(double latitude, double longitude)
    {
        constexpr double kRadian = std::numbers::pi / 180;
        const double phi = latitude * kRadian;
        const double lambda = longitude * kRadian;
        const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double n = wgs84::kEquatorialRadius / std::sqrt(1 - wgs84::kEccentricitySquared * sinPhi * sinPhi);
        EarthPoint p;
        p.x_ = n * cosPhi * cosLambda;
        p.y_ = n * cosPhi * sinLambda;
        p.z_ = n * (1 - wgs84::kEccentricitySquared) * sinPhi;
        p.east_[0] = -sinLambda;
        p.east_[1] = cosLambda;
        p.east_[2] = 0;
        p.north_[0] = -sinPhi * cosLambda;
        p.north_[1] = -sinPhi * sinLambda;
        p.north_[2] = cosPhi;
        return p;
    }

    /// The point east and north metres from base on base's horizon plane (above the
    /// ellipsoid by about (east^2 + north^2) / 2R). Azimuths towards it from stations
    /// kilometres away differ from those towards the point on the ellipsoid below it by
    /// a few parts in a million of a degree; its own east and north are base's.
    static EarthPoint OnHorizon(const EarthPoint& base, double east, double north)
    {
        EarthPoint p = base;
        p.x_ += base.east_[0] * east + base.north_[0] * north;
        p.y_ += base.east_[1] * east + base.north_[1] * north;
        p.z_ += base.north_[2] * north;
        return p;
    }

    /// The chord from this point to other, resolved on this point's horizon: east and north
    /// components, metres.
    void Towards(const EarthPoint& other, double& east, double& north) const
    {
        const double dx = other.x_ - x_, dy = other.y_ - y_, dz = other.z_ - z_;
        east = east_[0] * dx + east_[1] * dy;
        north = north_[0] * dx + north_[1] * dy + north_[2] * dz;
    }

    /// Azimuth (degrees clockwise from north, -180 to 180) at this point towards other, and how
    /// it turns when other moves: d azimuth / d east and d azimuth / d north of other, radians
    /// per metre along other's own east and north. distance receives the horizontal chord
    /// (metres), which equals the geodesic distance within a few parts in a million here.
    void AzimuthTo(const EarthPoint& other, double& azimuth, double& perEast, double& perNorth, double& distance) const
    {
        constexpr double kDegree = 180 / std::numbers::pi;
        double e = 0, n = 0;
        Towards(other, e, n);
        azimuth = std::atan2(e, n) * kDegree;
        const double squared = e * e + n * n;
        distance = std::sqrt(squared);
        if (!(squared > 0)) {
            perEast = perNorth = 0;
            return;
        }
        // Moving other by its unit east vector changes the chord by that vector.
        const double eOfEast = east_[0] * other.east_[0] + east_[1] * other.east_[1];
        const double nOfEast = north_[0] * other.east_[0] + north_[1] * other.east_[1];
        const double eOfNorth = east_[0] * other.north_[0] + east_[1] * other.north_[1];
        const double nOfNorth = north_[0] * other.north_[0] + north_[1] * other.north_[1] + north_[2] * other.north_[2];
        perEast = (n * eOfEast - e * nOfEast) / squared;
        perNorth = (n * eOfNorth - e * nOfNorth) / squared;
    }

    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }
    const double* east() const { return east_; }
    const double* north() const { return north_; }

private:
    double x_ = 0, y_ = 0, z_ = 0;   // earth-centred, earth-fixed, metres
    double east_[3] = {1, 0, 0};     // unit vector towards east on the horizon
    double north_[3] = {0, 1, 0};    // unit vector towards north on the horizon
};

} // namespace tarvio::estimate
