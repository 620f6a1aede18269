// The embedded host: one DistanceAndBearing call, and one paint of the map with 1,000 drawings.
#include "host/embedded/DemoScenario.h"
#include "host/embedded/EmbeddedApplication.h"
#include "host/embedded/EmbeddedHost.h"
#include "hostmap/ModelMap.h"
#include "mapwindow/MapPainter.h"
#include "host/embedded/ScenarioReader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace tarvio::embedded;
using tarvio::hostmap::MapView;
using tarvio::mapwindow::MapPainter;

std::shared_ptr<EmbeddedHost> DemoHost()
{
    auto host = std::make_shared<EmbeddedHost>();
    host->Load(ParseScenario(DemoScenarioJson(), kDemoScenarioSource));
    return host;
}

// One call of the host's DistanceAndBearing, from a station to points around it.
void BM_DistanceAndBearing(benchmark::State& state)
{
    auto host = DemoHost();
    EmbeddedApplication application(host, std::make_shared<tarvio::hostmap::ModelMap>(host));
    double distance = 0;
    double bearing = 0;
    int i = 0;
    for (auto _ : state) {
        const double offset = (i++ % 64) * 1e-4;
        application.DistanceAndBearing(48.1483, 11.5868, 48.1525 + offset, 11.5920 - offset, distance, bearing, true);
        benchmark::DoNotOptimize(distance);
        benchmark::DoNotOptimize(bearing);
    }
}
BENCHMARK(BM_DistanceAndBearing);

// One paint of the demo map (800 x 600 pixels, offscreen) with 1,000 drawings: bearing lines
// across the map in widths 1 to 4 and hatched markers, as many replots leave them.
void BM_PaintMapWith1000Drawings(benchmark::State& state)
{
    auto host = DemoHost();
    tarvio::hostmap::ModelMap map(host);
    const MapView& view = host->GetWorld().View();
    const float radius = static_cast<float>(8 * view.Kx());
    for (int i = 0; i < 1000; ++i) {
        const float x = static_cast<float>(view.westLon + view.lonSpan * ((i * 37) % 100) / 100.0);
        const float y = static_cast<float>(view.southLat + view.latSpan * ((i * 53) % 100) / 100.0);
        if (i % 4 == 3) {
            map.SetFillStyle(2);
            map.SetFillColour(16776960);
            map.DrawCircle(x, y, radius, 0, 0, 6.283186f, 1);
        } else {
            const double angle = i * 0.7;
            map.SetDrawWidth(static_cast<std::int16_t>(1 + i % 4));
            map.DrawLine(x, y, static_cast<float>(x + 1000 * std::sin(angle) * view.Kx()),
                         static_cast<float>(y + 1000 * std::cos(angle) * view.Ky()), (i % 3) * 0x7F00, 0);
        }
    }
    QImage image(view.pixelWidth, view.pixelHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        MapPainter::Paint(painter, *host, image.size());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["drawings"] = static_cast<double>(host->GetWorld().Drawings().size());
}
BENCHMARK(BM_PaintMapWith1000Drawings)->Unit(benchmark::kMillisecond);

} // namespace

// Painting text needs a QGuiApplication; without a display it runs offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
