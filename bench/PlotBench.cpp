#include "app/PlotCommand.h"
#include "host/Application.h"
#include "host/HostFactory.h"
#include "host/Map.h"
#include "host/ObjectRecord.h"
#include "host/StationInfo.h"
#include "host/embedded/EmbeddedHostFactory.h"
#include "stations/StatusLog.h"
#include "stations/TextBox.h"

#include "support/MemoryPlotWindow.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

using namespace tarvio;

/// A lean in-memory host: a fixed 600 × 400 map of 60 × 36 minutes that drawings leave as
/// it is, three stations whose bearing lines cross at longitude 330, latitude 3018, a planar
/// distance and bearing, and an object list.
struct LeanWorld {
    struct Station {
        std::string info1, info2, info3;
        float latitude, longitude;
    };
    std::map<std::string, Station> stations{
        {"NOCALL1", {"NOCALL1>APRS,WIDE2-2:!5000.00N/00510.00E", "bearing station", "DF %045%010", 3000, 310}},
        {"NOCALL2", {"NOCALL2>APRS,WIDE2-2:!5000.00N/00550.00E", "bearing station", "DF %315%010", 3000, 350}},
        {"NOCALL3", {"NOCALL3>APRS,WIDE2-2:!5030.00N/00530.00E", "bearing station", "DF %180%005", 3030, 330}},
    };
    std::vector<std::string> objects{""};
};

class LeanMap final : public host::Map {
public:
    std::int16_t PixelHeight() override { return 400; }
    std::int16_t PixelWidth() override { return 600; }
    float LatSpan() override { return 36; }
    float LonSpan() override { return 60; }
    float WestLon() override { return 300; }
    void SetDrawWidth(std::int16_t) override {}
    void SetFillStyle(std::int16_t) override {}
    void SetFillColour(std::int32_t) override {}
    void DrawLine(float x1, float y1, float x2, float y2, std::int32_t, std::int16_t) override
    {
        benchmark::DoNotOptimize(x1 + y1 + x2 + y2);
    }
    void DrawCircle(float x, float y, float radius, std::int32_t, double, double, double) override
    {
        benchmark::DoNotOptimize(x + y + radius);
    }
    void Advise(host::MapEvents*) override {}
};

class LeanStationInfo final : public host::StationInfo {
public:
    void SetCallsign(const std::string& call) override { this->call = call; }
    std::string InfoText1() override { return station.info1; }
    std::string InfoText2() override { return station.info2; }
    std::string InfoText3() override { return station.info3; }
    float Latitude() override { return station.latitude; }
    float Longitude() override { return station.longitude; }

    std::string call;
    LeanWorld::Station station{};
};

class LeanApplication final : public host::Application {
public:
    LeanApplication(LeanWorld& world, std::shared_ptr<LeanMap> map) : world_(world), map_(std::move(map)) {}
    std::shared_ptr<host::Map> GetMap() override { return map_; }
    bool GetStationInfo(host::StationInfo& info) override
    {
        auto& lean = static_cast<LeanStationInfo&>(info);
        const auto found = world_.stations.find(lean.call);
        if (found == world_.stations.end())
            return false;
        lean.station = found->second;
        return true;
    }
    void DistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing,
                            bool) override
    {
        const double north = (lat2 - lat1) * 111.2;
        const double east = (lon2 - lon1) * 111.2 * std::cos((lat1 + lat2) / 2 * M_PI / 180);
        distance = std::hypot(north, east);
        bearing = std::atan2(east, north) * 180 / M_PI;
        if (bearing < 0)
            bearing += 360;
    }
    std::vector<std::string> GetObjectList() override { return world_.objects; }
    std::int16_t CreateObject(const host::ObjectRecord& record) override
    {
        world_.objects.push_back("*" + record.Name());
        return 0;
    }
    void RemoveObject(const std::string& name, bool) override
    {
        const auto found = std::find(world_.objects.begin() + 1, world_.objects.end(), "*" + name);
        if (found != world_.objects.end())
            world_.objects.erase(found);
    }
    void Advise(host::ApplicationEvents*) override {}

private:
    LeanWorld& world_;
    std::shared_ptr<LeanMap> map_;
};

class LeanFactory final : public host::HostFactory {
public:
    explicit LeanFactory(LeanWorld& world) : world_(world) {}
    std::unique_ptr<host::Application> CreateApplication() override
    {
        return std::make_unique<LeanApplication>(world_, map_);
    }
    std::unique_ptr<host::StationInfo> CreateStationInfo() override { return std::make_unique<LeanStationInfo>(); }
    std::unique_ptr<host::ObjectRecord> CreateObjectRecord() override
    {
        return std::make_unique<host::PlainObjectRecord>();
    }
    LeanMap& map() { return *map_; }

private:
    LeanWorld& world_;
    std::shared_ptr<LeanMap> map_ = std::make_shared<LeanMap>();
};

/// The main window's texts in memory and the program's state, as a plot run sees them.
struct Window : test::MemoryPlotWindow {
    ProgramState state;

    Window() { state.options = {1, 200000, false}; }
};

/// One plot run: three lookups, the three pairs, the markers and, with publish set, a new
/// fix object each time (the last fix is forgotten before every run).
void RunPlot(benchmark::State& state, bool publish)
{
    LeanWorld world;
    LeanFactory factory(world);
    const std::unique_ptr<host::Application> application = factory.CreateApplication();
    Window window;
    PlotCommand command(window.state, window.controls, factory, *application, factory.map(), '.');
    command.Run(); // the status log fills as it does in use
    for (auto _ : state) {
        if (publish)
            window.state.lastFix = {};
        command.Run();
    }
    if (window.solution.Text() != "50.18.00N, 005.30.00E")
        state.SkipWithError("the plot found no fix");
    if (window.objectState.Text() != (publish ? "Object RDFFIX0 at new location." : "Object RDFFIX0 at same location."))
        state.SkipWithError("unexpected object state");
}

void BM_PlotRunPublishing(benchmark::State& state) { RunPlot(state, true); }
BENCHMARK(BM_PlotRunPublishing);

void BM_PlotRunSameFix(benchmark::State& state) { RunPlot(state, false); }
BENCHMARK(BM_PlotRunSameFix);

/// One plot run against the embedded host with its built-in demo (three stations within 1 km
/// of the fox), without a transcript and without a map window.
void RunPlotEmbedded(benchmark::State& state, bool publish)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvio-plot-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        embedded::EmbeddedHostFactory factory((folder / "tarvio.INI").string(), folder.string());
        const std::unique_ptr<host::Application> application = factory.CreateApplication();
        const std::shared_ptr<host::Map> map = application->GetMap();
        Window window;
        window.state.options.dblIgnoreDistance = 1000;
        PlotCommand command(window.state, window.controls, factory, *application, *map, '.');
        command.Run();
        for (auto _ : state) {
            if (publish)
                window.state.lastFix = {};
            command.Run();
        }
        if (window.solution.Text() == "No solution" || window.solution.Text().empty())
            state.SkipWithError("the plot found no fix");
        if (window.objectState.Text() !=
            (publish ? "Object RDFFIX0 at new location." : "Object RDFFIX0 at same location."))
            state.SkipWithError("unexpected object state");
    }
    std::filesystem::remove_all(folder);
}

void BM_PlotRunEmbeddedPublishing(benchmark::State& state) { RunPlotEmbedded(state, true); }
BENCHMARK(BM_PlotRunEmbeddedPublishing);

void BM_PlotRunEmbeddedSameFix(benchmark::State& state) { RunPlotEmbedded(state, false); }
BENCHMARK(BM_PlotRunEmbeddedSameFix);

/// A status log of `characters` characters, each `piece`.
std::string Log(const std::string& piece, std::size_t characters)
{
    std::string log;
    log.reserve(piece.size() * characters);
    for (std::size_t i = 0; i < characters; ++i)
        log += piece;
    return log;
}

/// Appends a status line to a log of `characters` characters of `piece`; the log is restored
/// outside the timing before every append.
void AppendTo(benchmark::State& state, const std::string& piece, std::size_t characters, bool cuts)
{
    const std::string log = Log(piece, characters);
    MemoryTextBox box;
    for (auto _ : state) {
        state.PauseTiming();
        box.SetText(log);
        state.ResumeTiming();
        AppendStatus(box, "***** Start of info for NOCALL1 *****\r\n");
    }
    if ((CharacterCount(box.Text()) < characters) != cuts)
        state.SkipWithError("the log was not cut as expected");
}

void BM_AppendStatus15000(benchmark::State& state) { AppendTo(state, "x", 15000, false); }
BENCHMARK(BM_AppendStatus15000);

void BM_AppendStatusCutting(benchmark::State& state) { AppendTo(state, "x", 15001, true); }
BENCHMARK(BM_AppendStatusCutting);

void BM_AppendStatusCuttingMultiByte(benchmark::State& state) { AppendTo(state, "\xe2\x82\xac", 15001, true); }
BENCHMARK(BM_AppendStatusCuttingMultiByte);

} // namespace
