#pragma once

#include "Drawing.h"
#include "HostObject.h"
#include "HostStation.h"
#include "MapView.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvio::embedded {

/// Everything the embedded host holds: stations, the object list, the map's view and the
/// drawings made on the map since the view last changed.
class World {
public:
    const MapView& View() const { return view_; }
    /// The view changes; the drawings are cleared with it.
    void SetView(const MapView& view);
    /// The view that "Reset view" returns to: the scenario's latest.
    const MapView& HomeView() const { return homeView_; }
    void SetHomeView(const MapView& view) { homeView_ = view; }

    /// The station with exactly that call-sign, or nullptr.
    const HostStation* FindStation(const std::string& call) const;
    /// Adds the station, or replaces the one with its call-sign.
    void SetStation(const HostStation& station);
    /// Removes the station with that call-sign; false when there was none.
    bool RemoveStation(const std::string& call);
    const std::map<std::string, HostStation>& Stations() const { return stations_; }

    /// The object list: element 0 is an empty text and never an object; then one text per object.
    std::vector<std::string> ObjectList() const;
    const std::vector<HostObject>& Objects() const { return objects_; }
    /// Adds object at the end of the list, or replaces the first listed object of its name in place.
    void CreateObject(const HostObject& object);
    /// Adds object at the end of the list, whatever its name (a scenario's list is taken as it is).
    void AppendObject(const HostObject& object) { objects_.push_back(object); }
    /// Drops every listed object called name; an empty name names no object.
    void RemoveObject(const std::string& name);
    std::int16_t CreateObjectResult() const { return createObjectResult_; }
    void SetCreateObjectResult(std::int16_t result) { createObjectResult_ = result; }

    /// width: pixels, for the drawings that follow.
    void SetDrawWidth(std::int16_t width) { drawWidth_ = width; }
    /// style: fill style number for the circles that follow.
    void SetFillStyle(std::int16_t style) { fillStyle_ = style; }
    /// colour: fill colour reference for the circles that follow.
    void SetFillColour(std::int32_t colour) { fillColour_ = colour; }
    /// Adds a line from (x1, y1) to (x2, y2), minutes of arc, in the current draw width.
    void AddLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option);
    /// Adds a circle at (x, y), minutes of arc, radius in minutes of longitude, angles in radians.
    void AddCircle(float x, float y, float radius, std::int32_t colour, double start, double end, double aspect);
    void ClearDrawings() { drawings_.clear(); }
    const std::vector<Drawing>& Drawings() const { return drawings_; }

private:
    MapView view_;
    MapView homeView_;
    std::map<std::string, HostStation> stations_;
    std::vector<HostObject> objects_;
    std::int16_t createObjectResult_ = 0;
    std::vector<Drawing> drawings_;
    std::int16_t drawWidth_ = 1;
    std::int16_t fillStyle_ = 1;
    std::int32_t fillColour_ = 0;
};

} // namespace tarvio::embedded
