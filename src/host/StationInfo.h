#pragma once

#include <string>

namespace tarvio::host {

/// The host's station-information object: set a call-sign, have the application fill it
/// (Application::GetStationInfo), then read what the host holds for that station.
/// A host fills only station-information objects made by its own factory.
class StationInfo {
public:
    virtual ~StationInfo() = default;
    /// call: the station's call-sign, case-sensitive.
    virtual void SetCallsign(const std::string& call) = 0;
    virtual std::string InfoText1() = 0;
    virtual std::string InfoText2() = 0;
    /// The third information text; it carries the station's bearing report.
    virtual std::string InfoText3() = 0;
    /// Latitude, minutes of arc, north positive.
    virtual float Latitude() = 0;
    /// Longitude, minutes of arc, east positive.
    virtual float Longitude() = 0;
};

} // namespace tarvio::host
