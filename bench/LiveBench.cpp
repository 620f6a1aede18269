// The live host: GetStationInfo through the host interface with 100,000 stations in its
// station table (each with a DF report, path, comment and status), the stations fed as APRS-IS
// lines over a stand-in link.
//
//   BM_LiveGetStationInfo  SetCallsign + GetStationInfo, spread over the table: every lookup asks
//                          for another station, so the watched call-signs change every time
//                          (the program asks for the same three); target under 1 microsecond
// Run: build/bench/bench_live --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "host/StationInfo.h"
#include "host/live/LiveRig.h"
#include "support/AprsTraffic.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tarvio::sample::TrafficGenerator;

void BM_LiveGetStationInfo(benchmark::State& state)
{
    constexpr std::size_t kStations = 100000;
    tarvio::test::LiveRig rig;
    const std::unique_ptr<tarvio::host::Application> app = rig.factory.CreateApplication();
    for (const std::string& line : tarvio::sample::DfStationLines(kStations))
        rig.link->Deliver(line);
    rig.scheduler->Advance(std::chrono::minutes(3));
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < kStations; ++i)
        calls.push_back(TrafficGenerator::Call(i));

    const std::unique_ptr<tarvio::host::StationInfo> info = rig.factory.CreateStationInfo();
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        info->SetCallsign(calls[next]);
        found += app->GetStationInfo(*info);
        next = (next + 7919) % calls.size();
    }
    if (found != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a station was not found");
    state.counters["stations"] = static_cast<double>(rig.Host().Table().Size());
}
BENCHMARK(BM_LiveGetStationInfo);

} // namespace

BENCHMARK_MAIN();
