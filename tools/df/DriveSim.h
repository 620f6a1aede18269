#pragma once

// A car with a Doppler DF unit on its roof, driving past a fox: what its GPS receiver writes
// (the NMEA log that gpsfake plays to gpsd) and what the Doppler unit writes on its serial line
// (the "%DDD/Q" bearing lines, docs/df-sources.md), second by second. Plain C++; the same for
// the same setup on every platform (seeded, with its own random numbers).
//
// The car drives the road's stretches one after the other, after standing a few seconds at
// the start; its speed changes towards each stretch's speed by at most kAcceleration. Every
// second of the drive:
// - the GPS receiver writes RMC and GGA with the car's position (1/10000 minute), course over
//   ground (0.1 degree, left empty while standing) and speed (0.1 knot), each sentence with
//   its checksum;
// - after that fix, the Doppler unit writes one line: the true bearing from the car to the fox
//   (geodesic azimuth, WGS84) minus the car's heading, minus the unit's mounting offset (the
//   DopplerOffset setting: degrees clockwise from the nose to the unit's 0, which the program
//   adds back), plus the unit's noise (normal, sigma degrees), rounded to whole degrees, with a
//   quality digit 5 to 9. Like a real serial line, a few writes start with noise bytes, and
//   one line begins at the end of one second's write and ends in the next one's.
// The GPS positions are exact (to the NMEA's resolution): the only error is the unit's.

#include "geo/GeoPoint.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvio::drivesim {

using TimePoint = std::chrono::system_clock::time_point;

/// One stretch of road: straight (turn 0) or a bend turning evenly by turn over its length.
struct Stretch {
    double metres = 0;
    double turn = 0;  ///< degrees over the stretch, positive to the right (clockwise)
    double speed = 0; ///< the car's speed on it, m/s
};

/// The car's acceleration and braking towards a stretch's speed, m/s^2.
inline constexpr double kAcceleration = 1.5;

/// Everything a drive is made of.
struct DriveSetup {
    TimePoint start;          ///< UTC of the first second (whole seconds); gpsd wants a date near its computer's
    geo::GeoPoint origin;     ///< where the car stands at the start
    double course = 0;        ///< degrees true: the road's direction at the origin
    int standing = 0;         ///< seconds standing at the origin before driving off
    std::vector<Stretch> road;
    geo::GeoPoint fox;        ///< where the transmitter is
    double mountingOffset = 0; ///< degrees clockwise from the car's nose to the unit's 0 (DopplerOffset)
    double sigma = 0;         ///< the unit's bearing noise, degrees (one standard deviation)
    std::uint64_t seed = 0;
};

/// One second of the drive.
struct DriveSecond {
    TimePoint time;           ///< UTC, the fix's time
    geo::GeoPoint position;   ///< the car's position at time
    double course = 0;        ///< degrees true: the car's heading (the course over ground while moving)
    double speed = 0;         ///< m/s
    double foxBearing = 0;    ///< degrees true from position to the fox (geodesic azimuth)
    double foxMetres = 0;     ///< geodesic distance from position to the fox
    std::string nmea;         ///< the GPS receiver's RMC and GGA of this second
    std::string unit;         ///< the bytes the Doppler unit writes after this second's fix, in one write
};

/// A simulated drive.
struct Drive {
    DriveSetup setup;
    std::vector<DriveSecond> seconds;
    double roadMetres = 0;    ///< the road's length, all of which the car drives
    double nearestFox = 0;    ///< metres: the fox's distance from the nearest point of the drive

    /// The NMEA log for gpsfake: a header of comments (the drive, the fox, the unit) and every
    /// second's sentences.
    std::string NmeaLog() const;
    /// The Doppler unit's lines, one per second of the drive: "hhmmss.ss<TAB>line" with the
    /// fix's UTC time and the unit's bytes (noise bytes as \xHH), after a header of comments.
    std::string UnitLog() const;
};

/// The seed of the documented drive (docs/df-sources.md, "The end-to-end test").
inline constexpr std::uint64_t kDriveSeed = 20261217;

/// The documented drive, starting at start: 6.5 km on a road past a fox, the unit's noise sigma
/// 3 degrees (the values are in DriveSim.cpp and docs/df-sources.md).
DriveSetup DocumentedDrive(TimePoint start, std::uint64_t seed = kDriveSeed);

/// The drive setup describes, second by second until the car has driven the whole road.
Drive SimulateDrive(const DriveSetup& setup);

/// "$<body>*<checksum>\r\n": an NMEA sentence with its checksum (the exclusive or of the
/// body's bytes, two upper-case hex digits).
std::string NmeaSentence(const std::string& body);

} // namespace tarvio::drivesim
