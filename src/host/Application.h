#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvio::host {

class ApplicationEvents;
class Map;
class ObjectRecord;
class StationInfo;

/// A connection to the host's application object. Every connection sees the same host:
/// the same stations, objects and map. Operations throw HostError when the host fails.
class Application {
public:
    virtual ~Application() = default;

    /// The host's map object; the same map for every call and every connection.
    virtual std::shared_ptr<Map> GetMap() = 0;

    /// Fills info for the call-sign set in it; false when the host holds nothing for that station.
    virtual bool GetStationInfo(StationInfo& info) = 0;

    /// lat1, lon1, lat2, lon2: degrees. distance: out, kilometres. bearing: out, degrees from
    /// north of point 2 as seen from point 1. flag: passed true by the program.
    virtual void DistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance,
                                    double& bearing, bool flag) = 0;

    /// The object list: element 0 is not an object; from index 1 one text per object, whose
    /// name begins at its second character. Empty when the host has no list at all.
    virtual std::vector<std::string> GetObjectList() = 0;

    /// Creates (or replaces, by name) the object of record; the host's 16-bit result.
    virtual std::int16_t CreateObject(const ObjectRecord& record) = 0;

    /// Withdraws the object called name; flag: passed true by the program.
    virtual void RemoveObject(const std::string& name, bool flag) = 0;

    /// Starts delivering the application's events to sink (nullptr stops them).
    /// The sink must outlive the advice.
    virtual void Advise(ApplicationEvents* sink) = 0;
};

} // namespace tarvio::host
