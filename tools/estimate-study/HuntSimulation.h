#pragma once

#include "PortableRandom.h"

#include "estimate/Types.h"

#include <string>
#include <vector>

namespace tarvio::estimate::study {

/// Where the stations stand around the transmitter.
enum class Layout {
    Around,       ///< each station at an azimuth (seen from the transmitter) drawn from 0 to 360 degrees
    Sector,       ///< all stations within one sector of sectorWidth degrees, its direction drawn at random
    EastWestPair, ///< two stations at the same distance south of the transmitter, at azimuths 180 -+ a (a from 20 to 70 degrees): an east-west baseline
};

/// One kind of simulated hunt.
struct HuntCase {
    std::string name;                 ///< e.g. "around, sigma 1"
    Layout layout = Layout::Around;
    int stations = 3;                 ///< for Around and Sector; EastWestPair always has two
    double sigma = 0;                 ///< degrees, standard deviation of the bearing noise
    bool rounded = true;              ///< bearings rounded to whole degrees, as reports carry them
    double minLatitude = 35;          ///< degrees, the transmitter's latitude is drawn from here ...
    double maxLatitude = 67;          ///< ... to here (equal values fix it)
    double minDistance = 2000;        ///< metres, each station's distance from the transmitter ...
    double maxDistance = 15000;       ///< ... drawn from here to here
    double sectorWidth = 60;          ///< degrees, for Sector
};

/// One simulated hunt: the transmitter and the stations' reports.
struct Hunt {
    GeoPoint transmitter;                  ///< degrees
    std::vector<BearingStation> stations;  ///< call-signs ST1, ST2, ...; accuracy 2 sigma in whole degrees (0 for sigma 0)
};

/// Draws one hunt of the case. The transmitter's longitude is drawn from -170 to 170 degrees.
/// A station's bearing is the geodesic azimuth from it to the transmitter plus sigma times a
/// normal deviate, rounded when the case says so, and brought into 0 to under 360.
Hunt MakeHunt(const HuntCase& huntCase, PortableRandom& random);

} // namespace tarvio::estimate::study
