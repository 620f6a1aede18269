// The program's hunt without a window, on manual time: the host's feed into the log, the
// estimate at most once a second with its status lines, the window and the filter from the
// options, the host's (a replay's) time, and the hunt for the export.
#include "app/hunt/HuntExport.h"
#include "app/hunt/HuntSession.h"
#include "app/hunt/HuntRig.h"
#include "app/plot/PlotRunExport.h"
#include "hunt/HuntFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace tarvio {
namespace {

using namespace std::chrono_literals;
using hunt::test::kFox;
using hunt::test::kHuntStart;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

/// Counts what the session tells its observers.
struct CountingObserver final : HuntSession::Observer {
    int shown = 0;
    int results = 0;
    void LogShown() override { ++shown; }
    void ResultChanged() override { ++results; }
};

/// 20 s after the realistic hunt's last bearing.
const std::chrono::system_clock::time_point kAfterTheHunt = kHuntStart + 25min + 20s;

class HuntSessionTest : public testing::Test {
protected:
    HuntSessionTest()
    {
        rig.host.side.now = kAfterTheHunt;
        rig.session.AddObserver(observer);
    }
    ~HuntSessionTest() override { rig.session.RemoveObserver(observer); }

    test::HuntRig rig;
    CountingObserver observer;
};

TEST_F(HuntSessionTest, BearingsHeardInOneTurnAreOneEstimateWithItsStatusLines)
{
    const std::vector<observation::BearingObservation> hunt = hunt::test::RealisticHunt();
    for (const observation::BearingObservation& bearing : hunt)
        rig.host.feed.Deliver(bearing);
    EXPECT_EQ(rig.session.Result(), nullptr) << "not within the turn that heard them";
    EXPECT_TRUE(rig.session.EstimatePending());
    rig.scheduler.EndTurn();

    const auto& result = rig.session.Result();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->revision, rig.session.Log().Revision()) << "the whole log";
    EXPECT_EQ(observer.results, 1);
    EXPECT_EQ(observer.shown, 0) << "the result shows the log with it";
    ASSERT_TRUE(result->outcome.estimate);
    EXPECT_LT(hunt::test::DistanceBetween(result->outcome.estimate->fix, kFox), 300);
    ASSERT_GE(rig.lines.size(), 2u);
    EXPECT_THAT(rig.lines[0], StartsWith("Hunt estimate 48.09."));
    EXPECT_THAT(rig.lines, testing::Contains(StartsWith("PA3DFC 14:15 rejected: "))) << "the reflection";

    // Nothing new: no estimate, no line.
    rig.scheduler.Advance(5s);
    EXPECT_EQ(observer.results, 1);

    // The same report again counts in its entry and is estimated again; a report with nothing
    // usable is no change at all.
    const std::size_t lines = rig.lines.size();
    observation::BearingObservation bad = hunt.back();
    bad.sigma = geo::Degrees(0);
    rig.Hear(std::vector{bad});
    EXPECT_EQ(observer.results, 1);
    rig.Hear(std::vector{hunt.back()});
    EXPECT_EQ(observer.results, 2);
    EXPECT_EQ(rig.lines.size(), lines) << "an estimate that settles is no news";
}

TEST_F(HuntSessionTest, AtMostOneEstimateASecondTheLatestLogWins)
{
    const std::vector<observation::BearingObservation> hunt = hunt::test::RealisticHunt();
    rig.Hear(std::vector(hunt.begin(), hunt.begin() + 20));
    ASSERT_EQ(observer.results, 1);

    // Two more within the second: shown to the observers at most every quarter second,
    // estimated once when the second is over, with both.
    rig.scheduler.Advance(300ms);
    rig.Hear(std::vector{hunt[20]});
    EXPECT_EQ(observer.shown, 1) << "a quarter second after the result";
    rig.scheduler.Advance(100ms);
    rig.Hear(std::vector{hunt[21]});
    EXPECT_EQ(observer.shown, 1) << "0.4 s: waits";
    rig.scheduler.Advance(150ms);
    EXPECT_EQ(observer.shown, 2) << "0.55 s";
    EXPECT_EQ(observer.results, 1);
    rig.scheduler.Advance(449ms);
    EXPECT_EQ(observer.results, 1) << "0.999 s";
    rig.scheduler.Advance(1ms);
    EXPECT_EQ(observer.results, 2);
    EXPECT_EQ(rig.session.Result()->revision, rig.session.Log().Revision()) << "the log with both";
    EXPECT_EQ(rig.session.Result()->observations.size(), rig.session.Log().Size());

    // After a quiet second the next change is estimated at the end of its turn.
    rig.scheduler.Advance(3s);
    rig.Hear(std::vector{hunt[22]});
    EXPECT_EQ(observer.results, 3);
}

TEST_F(HuntSessionTest, TheWindowAndTheFilterFollowTheOptions)
{
    rig.Hear(hunt::test::RealisticHunt());
    Options options;
    options.intHuntMinutes = 10;
    options.strHuntStations = "pa3dfc dl1abc";
    rig.session.ApplyOptions(options);
    EXPECT_EQ(rig.session.Log().Window(), 10min);
    EXPECT_THAT(rig.session.Log().Stations(), ElementsAre("DL1ABC", "PA3DFC"));
    rig.scheduler.Advance(3s); // the window at the host's time, and the estimate after it
    const auto& result = rig.session.Result();
    ASSERT_NE(result, nullptr);
    for (const observation::BearingObservation& bearing : result->observations) {
        EXPECT_NE(bearing.station, "DB0MUC") << "left out by the filter";
        EXPECT_GE(bearing.time, kAfterTheHunt - 10min) << "the window, at the host's time";
    }
    rig.session.Log().ForEach([](const hunt::LogEntry& entry) { EXPECT_GE(entry.lastHeard, kAfterTheHunt - 10min); });

    // The same options again change nothing.
    const int results = observer.results;
    rig.session.ApplyOptions(options);
    rig.scheduler.Advance(3s);
    EXPECT_EQ(observer.results, results);

    // Every station again.
    options.strHuntStations.clear();
    rig.session.ApplyOptions(options);
    rig.scheduler.Advance(1s);
    EXPECT_EQ(observer.results, results + 1);
    EXPECT_TRUE(std::any_of(rig.session.Result()->observations.begin(), rig.session.Result()->observations.end(),
                            [](const auto& bearing) { return bearing.station == "DB0MUC"; }));
}

TEST_F(HuntSessionTest, ItsTimeIsTheHostsAReplaysTimeWhileItReplays)
{
    // A replay in 2026: the computer's clock is years away, the hunt keeps the replay's time.
    rig.host.side.now = kHuntStart + 5min;
    const std::vector<observation::BearingObservation> hunt = hunt::test::RealisticHunt();
    rig.Hear(std::vector(hunt.begin(), hunt.begin() + 8));
    EXPECT_EQ(rig.session.Now(), kHuntStart + 5min);
    EXPECT_EQ(rig.session.Clock().Now(), kHuntStart + 5min) << "the DF source's clock too";
    const std::size_t heard = rig.session.Log().Size();
    ASSERT_GE(heard, 6u);
    rig.scheduler.Advance(5s);
    EXPECT_EQ(rig.session.Log().Size(), heard) << "nothing expired at the replay's time";

    // The replay's time runs on past the window: every bearing leaves, the estimate is lost.
    rig.host.side.now = kHuntStart + 40min;
    rig.scheduler.Advance(1s);
    EXPECT_EQ(rig.session.Log().Size(), 0u);
    rig.scheduler.Advance(1s);
    EXPECT_THAT(rig.lines.back(), StartsWith("Hunt estimate lost: "));

    // A host without a linked side: the computer's clock.
    test::HuntRig plain(false);
    const auto before = std::chrono::system_clock::now();
    const auto now = plain.session.Now();
    const auto after = std::chrono::system_clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(HuntSessionTest, TheRecordHoldsTheBearingsWithTheirVerdictsAndTheEstimate)
{
    const std::vector<observation::BearingObservation> hunt = hunt::test::RealisticHunt();
    rig.Hear(hunt);
    ASSERT_TRUE(rig.session.HasBearings());
    const exporting::HuntRecord record = rig.session.Record();
    ASSERT_EQ(record.bearings.size(), rig.session.Log().Size());
    // The oldest last heard first: the car's first bearing (the fixed station's first was
    // heard again later).
    const exporting::HuntBearing& first = record.bearings.front();
    ASSERT_EQ(hunt[1].station, "PA3DFC");
    EXPECT_EQ(first.station, "PA3DFC");
    EXPECT_EQ(first.time, "2026-12-17T14:00:00.000Z");
    EXPECT_EQ(first.firstHeard, first.time);
    EXPECT_EQ(first.source, "DF report");
    EXPECT_TRUE(first.mobile);
    EXPECT_FALSE(first.own);
    EXPECT_DOUBLE_EQ(first.bearing, hunt[1].bearing.value());
    EXPECT_DOUBLE_EQ(first.sigma, 5);
    EXPECT_EQ(first.verdict, "used");
    EXPECT_DOUBLE_EQ(first.position.latitude, EstimateDegrees(hunt[1].position.latitude.degrees().value()));
    ASSERT_EQ(first.line.size(), 2u);
    EXPECT_EQ(first.line[0].latitude, first.position.latitude) << "the line starts at the station";
    const auto reflected = std::find_if(record.bearings.begin(), record.bearings.end(), [](const auto& bearing) {
        return bearing.station == "PA3DFC" && bearing.time == "2026-12-17T14:15:00.000Z";
    });
    ASSERT_NE(reflected, record.bearings.end());
    EXPECT_EQ(reflected->verdict, "rejected");
    EXPECT_TRUE(reflected->mobile);
    EXPECT_GT(std::abs(reflected->residual), 40);
    EXPECT_TRUE(std::any_of(record.bearings.begin(), record.bearings.end(),
                            [](const auto& bearing) { return bearing.source == "KrakenSDR"; }));
    ASSERT_TRUE(record.estimate);
    EXPECT_EQ(record.estimate->ellipse.size(), 72u);
    EXPECT_EQ(record.estimate->rejected, 1);
    EXPECT_EQ(record.estimate->stations, 3);

    // A bearing heard after the estimate has no verdict yet.
    observation::BearingObservation late = hunt.back();
    late.bearing = geo::Degrees(10);
    rig.host.feed.Deliver(late);
    EXPECT_EQ(rig.session.Record().bearings.back().verdict, "");
}

TEST(ExportTime, UtcToTheMillisecond)
{
    EXPECT_EQ(ExportTime(kHuntStart + 2min + 11s + 250ms), "2026-12-17T14:02:11.250Z");
    EXPECT_EQ(ExportTime(kHuntStart + 999us), "2026-12-17T14:00:00.000Z") << "cut, not rounded up";
    EXPECT_EQ(ExportTime(std::chrono::system_clock::time_point{} - 1ms), "1969-12-31T23:59:59.999Z");
}

} // namespace
} // namespace tarvio
