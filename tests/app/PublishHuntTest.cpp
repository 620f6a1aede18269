// Publish the hunt estimate: the plot command puts the fix object at the hunt estimate, named as
// the classic one and created only when it moved, with the ellipse in its comment; the classic
// fix without a hunt estimate; exactly the classic calls with the option off.
#include "app/plot/PlotCommand.h"
#include "app/plot/PlotHunt.h"
#include "support/FakeHost.h"
#include "support/PlotSession.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace tarvio {
namespace {

using test::NumberField;
using testing::HasSubstr;

/// The hunt as the plot command sees it, set by the test.
struct StubHunt final : PlotHunt {
    std::optional<HuntFix> fix;
    int asked = 0;
    std::optional<HuntFix> Fix() override
    {
        ++asked;
        return fix;
    }
    bool HasBearings() const override { return fix.has_value(); }
    exporting::HuntRecord Record() override { return {}; }
};

HuntFix At(double latitude, double longitude, double semiMajor = 420.4, double semiMinor = 179.6)
{
    return {geo::GeoPoint::FromDegrees(geo::Degrees(latitude), geo::Degrees(longitude)), semiMajor, semiMinor};
}

/// What a plot session with a hunt told the host, and the plot runs' outcomes.
struct HuntPlot : test::PlotSession, PlotObserver {
    StubHunt hunt;
    PlotCommand observed{state, controls, *factory, *application, *map, ',', this};
    std::vector<bool> solved;

    HuntPlot() { state.hunt = &hunt; }
    void PlotBegins() override {}
    void PlotEnded(const PlotOutcome& outcome) override { solved.push_back(outcome.solved); }

    /// One run; the call log then holds only its calls.
    std::vector<std::string> Plot()
    {
        world.calls().clear();
        observed.Run();
        return world.calls();
    }
};

TEST(PublishHuntEstimate, TheObjectGoesToTheHuntEstimateNamedAsTheClassicOneAndMovesOnlyWhenItMoved)
{
    HuntPlot plot;
    plot.state.options.blnPublishHuntEstimate = true;
    plot.hunt.fix = At(50.3012345, 5.4987654);
    plot.Plot();
    const auto created = plot.world.Calls("CreateObject");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_THAT(created[0], HasSubstr(R"("name":"RDFFIX0")"));
    EXPECT_EQ(static_cast<float>(NumberField(created[0], "latitude")), 50.3012345f);
    EXPECT_EQ(static_cast<float>(NumberField(created[0], "longitude")), 5.4987654f);
    EXPECT_THAT(created[0], HasSubstr(R"("comment":"TARVIO hunt 95% 420x180m")"));
    EXPECT_THAT(created[0], HasSubstr(R"("symbol1":"\\","symbol2":"/")")) << "the fix object's DF symbol";
    EXPECT_EQ(plot.objectState.Text(), "Object RDFFIX0 at new location.");
    EXPECT_EQ(plot.solution.Text(), "50.18.00N, 005.30.00E") << "the classic fix is shown as ever";
    EXPECT_EQ(plot.state.lastPlot->objectName, "") << "the object does not stand at the classic fix";

    // The same estimate (as the host gets it, in singles) again: nothing withdrawn or created.
    plot.hunt.fix = At(50.3012345 + 1e-9, 5.4987654, 400, 150);
    plot.Plot();
    EXPECT_TRUE(plot.world.Calls("CreateObject").empty());
    EXPECT_TRUE(plot.world.Calls("RemoveObject").empty());
    EXPECT_EQ(plot.objectState.Text(), "Object RDFFIX0 at same location.");

    // Moved: the old one withdrawn, the new one created under the first free name.
    plot.hunt.fix = At(50.302, 5.499, 90.5, 40.49);
    plot.Plot();
    ASSERT_EQ(plot.world.Calls("RemoveObject").size(), 1u);
    EXPECT_THAT(plot.world.Calls("RemoveObject")[0], HasSubstr(R"("name":"RDFFIX0")"));
    ASSERT_EQ(plot.world.Calls("CreateObject").size(), 1u);
    EXPECT_THAT(plot.world.Calls("CreateObject")[0], HasSubstr(R"("comment":"TARVIO hunt 95% 91x40m")"));
    EXPECT_EQ(plot.solved, (std::vector<bool>{true, true, true}));
}

TEST(PublishHuntEstimate, WithoutAHuntEstimateTheClassicFixIsPublishedAsToday)
{
    HuntPlot classic;
    HuntPlot hunt;
    hunt.state.options.blnPublishHuntEstimate = true;
    EXPECT_EQ(hunt.Plot(), classic.Plot()) << "no hunt estimate: the classic calls";
    EXPECT_EQ(hunt.Plot(), classic.Plot()) << "and the classic fix that stayed: nothing";
    EXPECT_EQ(hunt.objectState.Text(), "Object RDFFIX0 at same location.");

    // Once the object stood at a hunt estimate, the classic fix takes it back although the
    // classic fix itself did not move.
    hunt.hunt.fix = At(50.31, 5.51);
    hunt.Plot();
    hunt.hunt.fix.reset();
    hunt.Plot();
    const auto created = hunt.world.Calls("CreateObject");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_THAT(created[0], HasSubstr(R"("comment":"TARVIO using NOCALL1,NOCALL2,NOCALL3")"));
    EXPECT_EQ(static_cast<float>(NumberField(created[0], "latitude")), 3018.0f / 60);
    EXPECT_EQ(hunt.state.lastPlot->objectName, "RDFFIX0");
    EXPECT_EQ(hunt.Plot(), classic.Plot()) << "and from then on as the classic road";
}

TEST(PublishHuntEstimate, OptionOffGivesExactlyTheClassicCallsAndTexts)
{
    HuntPlot classic;
    classic.state.hunt = nullptr;
    HuntPlot hunt;
    hunt.hunt.fix = At(50.31, 5.51);
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(hunt.Plot(), classic.Plot()) << "run " << run;
        EXPECT_EQ(hunt.objectState.Text(), classic.objectState.Text());
        EXPECT_EQ(hunt.status.Text(), classic.status.Text());
        if (run == 1)
            hunt.world.stations["NOCALL3"].info3 = classic.world.stations["NOCALL3"].info3 = "DF %170%005";
    }
    EXPECT_EQ(hunt.hunt.asked, 0) << "the option off asks the hunt nothing";
    EXPECT_EQ(hunt.solved, classic.solved);
}

TEST(PublishHuntEstimate, AHuntEstimateWithoutAClassicFixIsPublishedAndCountsAsSolved)
{
    HuntPlot plot;
    plot.world.stations.erase("NOCALL2");
    plot.world.stations.erase("NOCALL3");
    plot.state.options.blnPublishHuntEstimate = true;
    plot.hunt.fix = At(50.31, 5.51);
    plot.Plot();
    EXPECT_EQ(plot.solution.Text(), "No solution");
    ASSERT_EQ(plot.world.Calls("CreateObject").size(), 1u);
    EXPECT_EQ(plot.objectState.Text(), "Object RDFFIX0 at new location.");
    EXPECT_EQ(plot.solved, (std::vector<bool>{true})) << "the live host keeps the object on the air";

    plot.hunt.fix.reset();
    plot.Plot();
    EXPECT_TRUE(plot.world.Calls("CreateObject").empty()) << "no fix of any kind: the object stays";
    EXPECT_EQ(plot.solved, (std::vector<bool>{true, false}));
}

TEST(HuntComment, TheEllipsesHalfAxesInWholeMetres)
{
    const struct {
        double major, minor;
        const char* comment;
        const char* guards;
    } cases[] = {
        {420.4, 179.6, "TARVIO hunt 95% 420x180m", "rounded to whole metres, the half-axes as the summary line"},
        {0.4, 0.2, "TARVIO hunt 95% 0x0m", "a tiny ellipse"},
        {12345.5, 800, "TARVIO hunt 95% 12346x800m", "large ones stay in metres"},
        {std::numeric_limits<double>::infinity(), 10, "TARVIO hunt", "an ellipse of no finite size says none"},
        {std::nan(""), 10, "TARVIO hunt", "nor does one that is no number"},
    };
    for (const auto& c : cases) {
        const std::string comment = HuntComment(At(50, 5, c.major, c.minor));
        EXPECT_EQ(comment, c.comment) << c.guards;
        EXPECT_LE(comment.size(), 43u) << "the object report's comment";
    }
}

} // namespace
} // namespace tarvio
