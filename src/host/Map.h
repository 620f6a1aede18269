#pragma once

#include <cstdint>

namespace tarvio::host {

class MapEvents;

/// The host's map: x is longitude and y is latitude, both in minutes of arc, north and east
/// positive. Colours are Windows colour references 0x00BBGGRR.
class Map {
public:
    virtual ~Map() = default;

    /// Height of the map in screen pixels.
    virtual std::int16_t PixelHeight() = 0;
    /// Width of the map in screen pixels.
    virtual std::int16_t PixelWidth() = 0;
    /// Latitude extent of the map, minutes of arc.
    virtual float LatSpan() = 0;
    /// Longitude extent of the map, minutes of arc.
    virtual float LonSpan() = 0;
    /// Longitude of the map's west (left) edge, minutes of arc.
    virtual float WestLon() = 0;

    /// width: pixels, for the drawings that follow.
    virtual void SetDrawWidth(std::int16_t width) = 0;
    /// style: the host's fill style number (2 is horizontal hatching).
    virtual void SetFillStyle(std::int16_t style) = 0;
    /// colour: colour reference of the fill of the circles that follow.
    virtual void SetFillColour(std::int32_t colour) = 0;
    /// x1, y1, x2, y2: end points, minutes of arc (longitude, latitude); option: the host's line option.
    virtual void DrawLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option) = 0;
    /// x, y: centre, minutes of arc; radius: longitude minutes; start, end: radians; aspect: height / width.
    virtual void DrawCircle(float x, float y, float radius, std::int32_t colour, double start, double end,
                            double aspect) = 0;

    /// Starts delivering the map's events to sink (nullptr stops them). The sink must outlive the advice.
    virtual void Advise(MapEvents* sink) = 0;
};

} // namespace tarvio::host
