#pragma once

#include "Types.h"

#include <span>
#include <string>
#include <vector>

namespace tarvio::estimate {

/// The stations an estimate may use, and the reports it leaves out.
struct StationSelection {
    std::vector<BearingStation> stations; ///< distinct, usable, in the order given
    std::vector<std::string> skipped;     ///< one text per left-out report, e.g. "DL1ABC: bearing 451 out of range"
};

/// Why a station's values cannot be used (empty when they can): a non-finite or out-of-range
/// latitude (beyond +-90), longitude, bearing (outside 0 to 360) or accuracy (negative).
std::string CheckStation(const BearingStation& station);

/// The stations for an estimate: each call-sign counts once (the first report wins; call-signs
/// compare without regard to ASCII letter case, so a station typed into two boxes is not
/// counted twice), and stations whose values CheckStation rejects are left out.
StationSelection SelectStations(std::span<const BearingStation> reports);

} // namespace tarvio::estimate
