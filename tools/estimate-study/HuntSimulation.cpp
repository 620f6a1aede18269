#include "HuntSimulation.h"

#include "estimate/Accuracy.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

namespace tarvio::estimate::study {
namespace {

BearingStation StationAt(const GeoPoint& transmitter, double azimuthFromTransmitter, double distance,
                         const HuntCase& huntCase, PortableRandom& random, std::size_t index)
{
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    BearingStation station;
    station.call = "ST" + std::to_string(index + 1);
    earth.Direct(transmitter.latitude, transmitter.longitude, azimuthFromTransmitter, distance,
                 station.position.latitude, station.position.longitude);
    double towards = 0, ignored = 0;
    earth.Inverse(station.position.latitude, station.position.longitude, transmitter.latitude,
                  transmitter.longitude, towards, ignored);
    double bearing = towards;
    if (huntCase.sigma > 0)
        bearing += huntCase.sigma * random.Normal();
    if (huntCase.rounded)
        bearing = std::floor(bearing + 0.5);
    bearing = std::fmod(bearing, 360.0);
    if (bearing < 0)
        bearing += 360;
    station.bearing = bearing;
    station.accuracy = huntCase.sigma > 0 ? AccuracyForSigma(huntCase.sigma) : 0;
    return station;
}

} // namespace

Hunt MakeHunt(const HuntCase& huntCase, PortableRandom& random)
{
    Hunt hunt;
    hunt.transmitter.latitude = random.Uniform(huntCase.minLatitude, huntCase.maxLatitude);
    hunt.transmitter.longitude = random.Uniform(-170, 170);
    const auto distance = [&] { return random.Uniform(huntCase.minDistance, huntCase.maxDistance); };
    switch (huntCase.layout) {
    case Layout::Around:
        for (int i = 0; i < huntCase.stations; ++i) {
            const double azimuth = random.Uniform(0, 360);
            const double d = distance();
            hunt.stations.push_back(StationAt(hunt.transmitter, azimuth, d, huntCase, random, hunt.stations.size()));
        }
        break;
    case Layout::Sector: {
        const double first = random.Uniform(0, 360);
        for (int i = 0; i < huntCase.stations; ++i) {
            const double azimuth = first + random.Uniform(0, huntCase.sectorWidth);
            const double d = distance();
            hunt.stations.push_back(StationAt(hunt.transmitter, azimuth, d, huntCase, random, hunt.stations.size()));
        }
        break;
    }
    case Layout::EastWestPair: {
        const double spread = random.Uniform(20, 70);
        const double d = distance();
        hunt.stations.push_back(StationAt(hunt.transmitter, 180 + spread, d, huntCase, random, 0));
        hunt.stations.push_back(StationAt(hunt.transmitter, 180 - spread, d, huntCase, random, 1));
        break;
    }
    }
    return hunt;
}

} // namespace tarvio::estimate::study
