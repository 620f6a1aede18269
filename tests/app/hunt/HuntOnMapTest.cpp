// The hunt on the host's map as the program wires it: an overlay scene over a host's scene gets
// the hunt's lines after a bearing (and nothing while there is no hunt), they fade with the
// hunt's time, and the probability map is not starved by results that come faster than it is
// computed.
#include "app/hunt/HuntOnMap.h"
#include "app/hunt/HuntRig.h"
#include "hunt/HuntFixture.h"
#include "mapscene/MapOverlay.h"
#include "mapscene/OverlayScene.h"
#include "support/MemoryScene.h"

#include <gmock/gmock.h>

#include <deque>

namespace tarvio {
namespace {

using namespace std::chrono_literals;
using hunt::test::kHuntStart;

/// Work and results that run when the test says so.
struct ManualWork final : huntmap::Executor {
    std::deque<std::function<void()>> work;
    std::deque<std::function<void()>> results;
    void Run(std::function<void()> piece) override { work.push_back(std::move(piece)); }
    void Post(std::function<void()> done) override { results.push_back(std::move(done)); }
    /// Runs the work waiting, then the results it posted.
    void Finish()
    {
        while (!work.empty()) {
            auto piece = std::move(work.front());
            work.pop_front();
            piece();
        }
        while (!results.empty()) {
            auto done = std::move(results.front());
            results.pop_front();
            done();
        }
    }
};

class HuntOnMapTest : public testing::Test {
protected:
    HuntOnMapTest()
    {
        // Around the realistic hunt's fox near Munich.
        host.map.SetView(mapscene::MapView{800, 600, 670, 2870, 50, 40});
        rig.host.side.now = kHuntStart + 25min + 20s;
    }

    /// The map's hunt, with the work of its probability map in the test's hands.
    HuntOnMap& Map()
    {
        auto executor = std::make_unique<ManualWork>();
        work = executor.get();
        onMap = std::make_unique<HuntOnMap>(rig.session, scene, rig.scheduler, std::move(executor),
                                            [this](std::span<const estimate::MapBearing> bearings,
                                                   const estimate::MapView& view, std::stop_token) {
                                                computed.push_back(bearings.size());
                                                estimate::MapResult result;
                                                result.grid.view = view;
                                                result.grid.values.assign(static_cast<std::size_t>(view.columns) *
                                                                              static_cast<std::size_t>(view.rows),
                                                                          1.0f);
                                                return result;
                                            });
        return *onMap;
    }

    test::HuntRig rig;
    test::MemoryScene host;
    mapscene::OverlayScene scene{host};
    ManualWork* work = nullptr;
    std::vector<std::size_t> computed;
    std::unique_ptr<HuntOnMap> onMap;
};

TEST_F(HuntOnMapTest, TheSceneGetsTheHuntsLinesAfterABearingAndNothingBefore)
{
    Map();
    rig.scheduler.Advance(3s);
    EXPECT_EQ(scene.CurrentOverlay(), nullptr) << "no hunt: the map is drawn as ever";

    const std::vector<observation::BearingObservation> hunt = hunt::test::RealisticHunt();
    rig.host.feed.Deliver(hunt.front());
    rig.scheduler.EndTurn();
    ASSERT_NE(scene.CurrentOverlay(), nullptr);
    ASSERT_EQ(scene.CurrentOverlay()->lines.size(), 1u);
    EXPECT_EQ(scene.CurrentOverlay()->labels.size(), 1u);
    EXPECT_TRUE(scene.CurrentOverlay()->polygons.empty()) << "one bearing: no estimate";

    rig.Hear(hunt);
    rig.scheduler.Advance(1s);
    const std::shared_ptr<const mapscene::MapOverlay> shown = scene.CurrentOverlay();
    EXPECT_EQ(shown->lines.size(), rig.session.Log().Size());
    EXPECT_EQ(shown->labels.size(), 3u);
    EXPECT_FALSE(shown->polygons.empty()) << "the hunt estimate's ellipse";
    EXPECT_TRUE(std::any_of(shown->lines.begin(), shown->lines.end(), [](const auto& line) { return line.dashed; }))
        << "the rejected reflection";

    // The lines fade with the hunt's time, once a second (none leaves the window yet).
    const std::uint8_t before = shown->lines.back().colour.alpha;
    rig.host.side.now += 3min;
    rig.scheduler.Advance(1s);
    EXPECT_LT(scene.CurrentOverlay()->lines.back().colour.alpha, before);
    EXPECT_EQ(scene.CurrentOverlay()->lines.size(), shown->lines.size());

    onMap.reset();
    EXPECT_EQ(scene.CurrentOverlay(), nullptr) << "taken off the map";
}

TEST_F(HuntOnMapTest, TheProbabilityMapFinishesWhileResultsComeFasterThanItIsComputed)
{
    HuntOnMap& map = Map();
    map.ShowProbability(true);
    const std::vector<observation::BearingObservation> hunt = hunt::test::RealisticHunt();
    rig.Hear(std::vector(hunt.begin(), hunt.begin() + 10));
    rig.scheduler.Advance(HuntOnMap::kProbabilityInterval);
    ASSERT_EQ(work->work.size(), 1u) << "the first result's map asked for";
    ASSERT_TRUE(map.Overlay().Probability().Computing());

    // New results keep coming while it computes: none makes it stale.
    for (std::size_t next = 10; next < 14; ++next) {
        rig.Hear(std::vector{hunt[next]});
        rig.scheduler.Advance(1s);
    }
    EXPECT_EQ(work->work.size(), 1u);
    work->Finish();
    EXPECT_EQ(computed.size(), 1u);
    ASSERT_NE(map.Overlay().Probability().Raster(), nullptr) << "finished";
    ASSERT_NE(scene.CurrentOverlay(), nullptr);
    EXPECT_NE(scene.CurrentOverlay()->raster, nullptr);

    // Then the latest result's bearings, within the interval.
    rig.scheduler.Advance(HuntOnMap::kProbabilityInterval);
    ASSERT_EQ(work->work.size(), 1u);
    work->Finish();
    ASSERT_EQ(computed.size(), 2u);
    EXPECT_GT(computed[1], computed[0]) << "the bearings heard meanwhile";

    map.ShowProbability(false);
    EXPECT_EQ(scene.CurrentOverlay()->raster, nullptr);
}

} // namespace
} // namespace tarvio
