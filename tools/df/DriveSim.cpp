#include "DriveSim.h"

#include "estimate-study/PortableRandom.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>

namespace tarvio::drivesim {

namespace {

using estimate::study::PortableRandom;

const GeographicLib::Geodesic& Earth() { return GeographicLib::Geodesic::WGS84(); }

double Wrap360(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

/// A point of the road every metre (the last one at its end), with the road's direction there.
struct RoadPoint {
    double metres = 0;    ///< along the road from the origin
    double latitude = 0;  ///< degrees
    double longitude = 0; ///< degrees
    double azimuth = 0;   ///< degrees true
    std::size_t stretch = 0;
};

/// The road as points a metre apart: straight stretches follow a geodesic, bends turn the
/// direction evenly.
std::vector<RoadPoint> LayRoad(const DriveSetup& setup)
{
    std::vector<RoadPoint> road;
    RoadPoint at{0, setup.origin.latitude.degrees().value(), setup.origin.longitude.degrees().value(),
                 Wrap360(setup.course), 0};
    road.push_back(at);
    for (std::size_t i = 0; i < setup.road.size(); ++i) {
        const Stretch& stretch = setup.road[i];
        const int steps = std::max(1, static_cast<int>(std::ceil(stretch.metres)));
        const double step = stretch.metres / steps;
        const double turn = stretch.turn / steps; // per step
        for (int j = 0; j < steps; ++j) {
            RoadPoint next;
            double azimuth = 0;
            // Half the step's turn before it and half after: the chord of the bend.
            Earth().Direct(at.latitude, at.longitude, at.azimuth + turn / 2, step, next.latitude, next.longitude,
                           azimuth);
            next.azimuth = Wrap360(azimuth + turn / 2);
            next.metres = at.metres + step;
            next.stretch = i;
            road.push_back(next);
            at = next;
        }
    }
    return road;
}

/// The road point at or before metres (metres within the road).
std::size_t PointBefore(const std::vector<RoadPoint>& road, double metres)
{
    const auto after = std::upper_bound(road.begin(), road.end(), metres,
                                        [](double m, const RoadPoint& p) { return m < p.metres; });
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, std::distance(road.begin(), after) - 1));
}

/// "DDMM.MMMM,N" or "DDDMM.MMMM,E" (width: digits of the degrees), in whole 1/10000 minutes.
std::string Coordinate(double degrees, int width, char positive, char negative)
{
    const long long units = std::llround(std::fabs(degrees) * 60.0 * 10000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld%02lld.%04lld,%c", width, units / 600000, units / 10000 % 60,
                  units % 10000, degrees < 0 ? negative : positive);
    return text;
}

struct Utc {
    char time[16]; ///< "hhmmss.00"
    char date[16]; ///< "ddmmyy"
};

Utc UtcOf(TimePoint t)
{
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(t - day)};
    Utc utc;
    std::snprintf(utc.time, sizeof utc.time, "%02d%02d%02d.00", static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    std::snprintf(utc.date, sizeof utc.date, "%02u%02u%02d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()) % 100);
    return utc;
}

/// RMC and GGA of one second.
std::string Sentences(const DriveSecond& second)
{
    const Utc utc = UtcOf(second.time);
    const std::string lat = Coordinate(second.position.latitude.degrees().value(), 2, 'N', 'S');
    const std::string lon = Coordinate(second.position.longitude.degrees().value(), 3, 'E', 'W');
    char motion[32];
    const double knots = second.speed * 3600.0 / 1852.0;
    if (second.speed > 0)
        std::snprintf(motion, sizeof motion, "%.1f,%.1f", knots, second.course);
    else
        std::snprintf(motion, sizeof motion, "0.0,"); // standing: no course
    return NmeaSentence(std::string("GPRMC,") + utc.time + ",A," + lat + "," + lon + "," + motion + "," + utc.date +
                        ",,,A") +
           NmeaSentence(std::string("GPGGA,") + utc.time + "," + lat + "," + lon + ",1,08,0.9,5.0,M,47.0,M,,");
}

std::string Degrees5(double degrees)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", degrees);
    return text;
}

std::string Header(const Drive& drive, const char* what)
{
    const DriveSetup& s = drive.setup;
    double slowest = INFINITY;
    double fastest = 0;
    for (const Stretch& stretch : s.road) {
        slowest = std::min(slowest, stretch.speed);
        fastest = std::max(fastest, stretch.speed);
    }
    char text[1024];
    std::snprintf(text, sizeof text,
                  "# %s of a drive simulated by drive-sim (seed %llu).\n"
                  "# The car: %d s standing at %s %s, then %.0f m of road (%zu stretches)\n"
                  "# at %.0f to %.0f m/s; %zu s in all, a fix every second.\n"
                  "# The fox transmits from %s %s (degrees, WGS84),\n"
                  "# %.0f m from the nearest point of the drive.\n"
                  "# The Doppler unit: mounted %.0f degrees clockwise from the nose (DopplerOffset),\n"
                  "# noise sigma %.1f degrees, one line a second after the fix.\n",
                  what, static_cast<unsigned long long>(s.seed), s.standing,
                  Degrees5(s.origin.latitude.degrees().value()).c_str(),
                  Degrees5(s.origin.longitude.degrees().value()).c_str(), drive.roadMetres, s.road.size(), slowest,
                  fastest, drive.seconds.size(), Degrees5(s.fox.latitude.degrees().value()).c_str(),
                  Degrees5(s.fox.longitude.degrees().value()).c_str(), drive.nearestFox, s.mountingOffset, s.sigma);
    return text;
}

} // namespace

std::string NmeaSentence(const std::string& body)
{
    unsigned checksum = 0;
    for (const char c : body)
        checksum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", checksum);
    return "$" + body + tail;
}

DriveSetup DocumentedDrive(TimePoint start, std::uint64_t seed)
{
    DriveSetup setup;
    setup.start = std::chrono::floor<std::chrono::seconds>(start);
    setup.origin = geo::GeoPoint::FromDegrees(geo::Degrees(52.10000), geo::Degrees(4.50000));
    setup.course = 70;
    setup.standing = 5;
    setup.road = {
        {1800, 0, 14},   // east-north-east
        {1000, 80, 11},  // a bend to the right, radius 716 m
        {1600, 0, 14},   // south-south-east
        {600, -50, 11},  // a bend to the left
        {1500, 0, 13},   // east-south-east
    };
    setup.fox = geo::GeoPoint::FromDegrees(geo::Degrees(52.09200), geo::Degrees(4.52200));
    setup.mountingOffset = 15;
    setup.sigma = 3;
    setup.seed = seed;
    return setup;
}

Drive SimulateDrive(const DriveSetup& setup)
{
    Drive drive;
    drive.setup = setup;
    const std::vector<RoadPoint> road = LayRoad(setup);
    drive.roadMetres = road.back().metres;
    const double foxLat = setup.fox.latitude.degrees().value();
    const double foxLon = setup.fox.longitude.degrees().value();

    PortableRandom random(setup.seed);
    drive.nearestFox = INFINITY;
    double metres = 0;
    double speed = 0;
    for (int k = 0;; ++k) {
        if (k >= setup.standing) {
            const double target = setup.road[road[PointBefore(road, metres)].stretch].speed;
            const double next = speed + std::clamp(target - speed, -kAcceleration, kAcceleration);
            metres += (speed + next) / 2;
            speed = next;
            if (metres > drive.roadMetres)
                break;
        }
        const std::size_t index = PointBefore(road, metres);
        const RoadPoint& before = road[index];
        const RoadPoint& after = road[std::min(index + 1, road.size() - 1)];
        DriveSecond second;
        second.time = setup.start + std::chrono::seconds(k);
        double lat = 0;
        double lon = 0;
        double azimuth = 0;
        Earth().Direct(before.latitude, before.longitude, before.azimuth, metres - before.metres, lat, lon, azimuth);
        second.position = geo::GeoPoint::FromDegrees(geo::Degrees(lat), geo::Degrees(lon));
        const double gap = after.metres - before.metres;
        const double share = gap > 0 ? (metres - before.metres) / gap : 0;
        second.course = Wrap360(before.azimuth + share * std::remainder(after.azimuth - before.azimuth, 360.0));
        second.speed = speed;
        double distance = 0;
        double back = 0;
        Earth().Inverse(lat, lon, foxLat, foxLon, distance, azimuth, back);
        second.foxBearing = Wrap360(azimuth);
        second.foxMetres = distance;
        drive.nearestFox = std::min(drive.nearestFox, distance);
        second.nmea = Sentences(second);

        const double noise = setup.sigma * random.Normal();
        const double relative = second.foxBearing - second.course - setup.mountingOffset + noise;
        const int reading = static_cast<int>(std::lround(Wrap360(relative))) % 360;
        const int quality = 5 + static_cast<int>(random.Uniform() * 5);
        char line[32];
        std::snprintf(line, sizeof line, "%%%03d/%d\r", reading, quality);
        second.unit = line;
        drive.seconds.push_back(std::move(second));
    }

    // The serial line's imperfections: one line that starts at the end of one write and ends in
    // the next, and noise bytes before four other writes (never before the split line's end).
    const std::size_t count = drive.seconds.size();
    if (count >= 16) {
        const std::size_t split = count / 2;
        std::string& rest = drive.seconds[split + 1].unit;
        drive.seconds[split].unit += rest.substr(0, 3);
        rest.erase(0, 3);
        std::set<std::size_t> noisy;
        while (noisy.size() < 4) {
            const auto at = static_cast<std::size_t>(random.Uniform() * static_cast<double>(count));
            if (at != split + 1)
                noisy.insert(at);
        }
        for (const std::size_t at : noisy) {
            std::string noise;
            const int bytes = 2 + static_cast<int>(random.Uniform() * 4);
            for (int b = 0; b < bytes; ++b)
                noise += static_cast<char>(static_cast<int>(random.Uniform() * 256));
            drive.seconds[at].unit.insert(0, noise);
        }
    }
    return drive;
}

std::string Drive::NmeaLog() const
{
    std::string log = Header(*this, "The GPS receiver's NMEA log");
    for (const DriveSecond& second : seconds)
        log += second.nmea;
    return log;
}

std::string Drive::UnitLog() const
{
    std::string log = Header(*this, "The Doppler unit's serial line");
    log += "# hhmmss.ss<TAB>the bytes written after that second's fix (\\xHH: a byte outside printable ASCII)\n";
    for (const DriveSecond& second : seconds) {
        log += UtcOf(second.time).time;
        log += '\t';
        for (const char c : second.unit) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7F || c == '\\') {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                log += escaped;
            } else {
                log += c;
            }
        }
        log += '\n';
    }
    return log;
}

} // namespace tarvio::drivesim
