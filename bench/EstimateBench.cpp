#include "estimate/BearingFix.h"
#include "estimate/Ellipse.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tarvio::estimate::BearingStation;

/// Three stations 6 to 9 km around a transmitter near Munich (48.145 N, 11.582 E), whole-degree
/// bearings 1 to 1.5 degrees off, accuracy +-4 degrees: a typical plot.
std::vector<BearingStation> ThreeStations()
{
    return {
        {"DL1ABC", {48.1920, 11.5010}, 132, 4},
        {"DL2XYZ", {48.0950, 11.5480}, 23, 4},
        {"DB0MUC", {48.1400, 11.6930}, 275, 4},
    };
}

void BM_EstimateThreeStations(benchmark::State& state)
{
    const std::vector<BearingStation> stations = ThreeStations();
    for (auto _ : state) {
        auto outcome = tarvio::estimate::EstimateFix(stations);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_EstimateThreeStations);

void BM_EstimateTwoStations(benchmark::State& state)
{
    std::vector<BearingStation> stations = ThreeStations();
    stations.pop_back();
    for (auto _ : state) {
        auto outcome = tarvio::estimate::EstimateFix(stations);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_EstimateTwoStations);

void BM_EllipsePolygon72(benchmark::State& state)
{
    const auto outcome = tarvio::estimate::EstimateFix(ThreeStations());
    for (auto _ : state) {
        auto polygon = tarvio::estimate::EllipsePolygon(outcome.estimate->fix, outcome.estimate->ellipse, 72);
        benchmark::DoNotOptimize(polygon);
    }
}
BENCHMARK(BM_EllipsePolygon72);

} // namespace
