#include "core/ChkIntersection.h"
#include "core/FormatCoordinate.h"
#include "core/SolveFix.h"
#include "host/Application.h"
#include "host/Map.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace tarvio;

/// An in-memory host that answers at once: a fixed map and a planar distance and bearing.
class MemoryMap final : public host::Map {
public:
    std::int16_t PixelHeight() override { return 400; }
    std::int16_t PixelWidth() override { return 600; }
    float LatSpan() override { return 24; }
    float LonSpan() override { return 60; }
    float WestLon() override { return 290; }
    void SetDrawWidth(std::int16_t) override {}
    void SetFillStyle(std::int16_t) override {}
    void SetFillColour(std::int32_t) override {}
    void DrawLine(float, float, float, float, std::int32_t, std::int16_t) override {}
    void DrawCircle(float, float, float, std::int32_t, double, double, double) override {}
    void Advise(host::MapEvents*) override {}
};

class MemoryApplication final : public host::Application {
public:
    std::shared_ptr<host::Map> GetMap() override { return nullptr; }
    bool GetStationInfo(host::StationInfo&) override { return false; }
    void DistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing,
                            bool) override
    {
        // Planar, in the scale of MemoryMap (kx = 0.1, ky = 0.06 minutes per pixel).
        const double east = (lon2 - lon1) * 60 / 0.1;
        const double north = (lat2 - lat1) * 60 / 0.06;
        distance = std::hypot(east, north) * 0.01;
        bearing = std::atan2(east, north) * 180 / M_PI;
        if (bearing < 0)
            bearing += 360;
    }
    std::vector<std::string> GetObjectList() override { return {}; }
    std::int16_t CreateObject(const host::ObjectRecord&) override { return 0; }
    void RemoveObject(const std::string&, bool) override {}
    void Advise(host::ApplicationEvents*) override {}
};

void BM_SolveFix(benchmark::State& state)
{
    MemoryMap map;
    MemoryApplication application;
    Stations stations{{{"NOCALL1", 600, 300, 45, 0}, {"NOCALL2", 600, 330, 315, 0}, {"NOCALL3", 630, 315, 180, 0}}};
    const IntersectionContext context{stations, map, application, 200000};
    const PairIntersection intersect = [&](std::int16_t a, std::int16_t b, std::string& text, float& lon, float& lat) {
        return ChkIntersection(context, a, b, text, lon, lat);
    };
    LastFix lastFix;
    for (auto _ : state) {
        for (auto& station : stations)
            station.intUseCount = 0;
        FixSolution solution = SolveFix(stations, lastFix, intersect);
        benchmark::DoNotOptimize(solution);
        if (solution.count != 3)
            state.SkipWithError("the three pairs must meet");
    }
}
BENCHMARK(BM_SolveFix);

void BM_FormatCoordinate(benchmark::State& state)
{
    float value = 3127.5f;
    for (auto _ : state) {
        std::string text = FormatCoordinate(value, false);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_FormatCoordinate);

} // namespace
