#pragma once

#include "host/Application.h"
#include "host/Events.h"
#include "host/HostError.h"
#include "host/HostFactory.h"
#include "host/Map.h"
#include "host/ObjectRecord.h"
#include "host/StationInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvio::test {

/// What the fake host knows of a station.
struct FakeStation {
    std::string info1, info2, info3;
    float latitude = 0;  ///< minutes of arc
    float longitude = 0; ///< minutes of arc
};

/// An in-memory host for tests: a world of stations, objects and a map, and a log of every
/// operation called ("GetMap", "PixelWidth", "DrawLine 300 600 ...", ...) in call order.
struct FakeWorld {
    std::int16_t pixelWidth = 600;
    std::int16_t pixelHeight = 400;
    float lonSpan = 60;
    float latSpan = 36;
    float westLon = 300;
    std::map<std::string, FakeStation> stations;
    std::vector<std::string> objectList{""}; ///< element 0 is no object
    std::int16_t createObjectResult = 0;
    std::vector<std::string> calls;
    /// Distance (km) and bearing (degrees) from (lat1, lon1) to (lat2, lon2), degrees; a
    /// flat-earth default that is good enough for small areas.
    std::function<void(double, double, double, double, double&, double&)> distanceAndBearing;
    int applicationsCreated = 0;
    int applicationsAlive = 0;
    host::ApplicationEvents* applicationSink = nullptr;
    host::MapEvents* mapSink = nullptr;

    FakeWorld();
    void Log(std::string call) { calls.push_back(std::move(call)); }
    /// The calls whose text starts with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
};

class FakeMap final : public host::Map {
public:
    explicit FakeMap(FakeWorld& world) : world_(world) {}
    std::int16_t PixelHeight() override;
    std::int16_t PixelWidth() override;
    float LatSpan() override;
    float LonSpan() override;
    float WestLon() override;
    void SetDrawWidth(std::int16_t width) override;
    void SetFillStyle(std::int16_t style) override;
    void SetFillColour(std::int32_t colour) override;
    void DrawLine(float x1, float y1, float x2, float y2, std::int32_t colour, std::int16_t option) override;
    void DrawCircle(float x, float y, float radius, std::int32_t colour, double start, double end,
                    double aspect) override;
    void Advise(host::MapEvents* sink) override { world_.mapSink = sink; }

private:
    FakeWorld& world_;
};

class FakeStationInfo final : public host::StationInfo {
public:
    explicit FakeStationInfo(FakeWorld& world) : world_(world) {}
    void SetCallsign(const std::string& call) override;
    std::string InfoText1() override;
    std::string InfoText2() override;
    std::string InfoText3() override;
    float Latitude() override;
    float Longitude() override;

    std::string call;
    FakeStation data;

private:
    FakeWorld& world_;
};

class FakeApplication final : public host::Application {
public:
    FakeApplication(FakeWorld& world, std::shared_ptr<FakeMap> map);
    ~FakeApplication() override;
    std::shared_ptr<host::Map> GetMap() override;
    bool GetStationInfo(host::StationInfo& info) override;
    void DistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing,
                            bool flag) override;
    std::vector<std::string> GetObjectList() override;
    std::int16_t CreateObject(const host::ObjectRecord& record) override;
    void RemoveObject(const std::string& name, bool flag) override;
    void Advise(host::ApplicationEvents* sink) override { world_.applicationSink = sink; }

private:
    FakeWorld& world_;
    std::shared_ptr<FakeMap> map_;
};

class FakeHostFactory final : public host::HostFactory {
public:
    explicit FakeHostFactory(FakeWorld& world) : world_(world), map_(std::make_shared<FakeMap>(world)) {}
    std::unique_ptr<host::Application> CreateApplication() override;
    std::unique_ptr<host::StationInfo> CreateStationInfo() override;
    std::unique_ptr<host::ObjectRecord> CreateObjectRecord() override;

    FakeMap& map() { return *map_; }
    /// When set, CreateApplication throws HostError with this message.
    std::string failure;

private:
    FakeWorld& world_;
    std::shared_ptr<FakeMap> map_;
};

} // namespace tarvio::test
