#pragma once

#include "core/Options.h"

#include <cstdint>

namespace tarvio {

namespace host {
class Map;
} // namespace host

/// Draws the program's results on the host's map, in the map's own coordinates (x longitude,
/// y latitude, minutes of arc). The map's scale is read at every call, so lengths chosen in
/// screen pixels come out right at any zoom; the line thickness option is read at every call.
class MapDrawer {
public:
    static constexpr std::int32_t kBearingColour = 0;         ///< black
    static constexpr std::int32_t kLowerAccuracyColour = 255; ///< red
    static constexpr std::int32_t kUpperAccuracyColour = 65280; ///< green
    static constexpr std::int32_t kMarkerOutlineColour = 0;   ///< black
    static constexpr std::int32_t kMarkerFillColour = 16776960; ///< cyan
    static constexpr std::int16_t kMarkerFillStyle = 2;
    static constexpr double kMarkerRadiusPixels = 8;
    static constexpr std::int16_t kLineOption = 0;

    MapDrawer(host::Map& map, const Options& options) : map_(map), options_(options) {}

    /// The station's bearing line, black, from the station across the map, and for an
    /// accuracy above 0 a red line at bearing - accuracy and a green one at bearing + accuracy.
    /// stationLat, stationLon: minutes of arc; bearing, accuracy: degrees.
    /// A map that reports no scale (zero pixels or spans) gets no lines.
    void DrawBearing(float stationLat, float stationLon, std::int16_t bearing, std::int16_t accuracy);

    /// A filled circle of 8 pixels' radius at the point. pointLon, pointLat: minutes of arc.
    void DrawMarker(float pointLon, float pointLat);

private:
    host::Map& map_;
    const Options& options_;
};

} // namespace tarvio
