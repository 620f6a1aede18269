#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarvio {

/// The outcome of intersecting one pair of stations.
struct PairResult {
    std::int16_t first = 0;  ///< index of the pair's first station
    std::int16_t second = 0; ///< index of the pair's second station
    bool success = false;
    float longitude = 0;     ///< minutes of arc, east positive; valid on success
    float latitude = 0;      ///< minutes of arc, north positive; valid on success
    std::string text;        ///< the intersection's diagnostic text, shown instead of the point on failure
};

/// The fix from the three pairs (0, 1), (1, 2), (2, 0).
struct FixSolution {
    std::array<PairResult, 3> pairs;
    std::int16_t count = 0;  ///< successful pairs, 0 to 3
    float longitude = 0;     ///< minutes of arc; valid when count >= 1
    float latitude = 0;      ///< minutes of arc; valid when count >= 1
    std::string contributors; ///< call-signs of the contributing stations, joined by ","
    bool moved = false;      ///< the fix differs from the last fix; valid when count >= 1
};

/// The fix last computed, minutes of arc; both 0 when the program starts.
struct LastFix {
    float latitude = 0;
    float longitude = 0;
};

} // namespace tarvio
