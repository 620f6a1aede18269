#include "app/PlotCommand.h"

#include "core/FormatCoordinate.h"
#include "support/FakeHost.h"

#include "support/MemoryPlotWindow.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvio {
namespace {

using test::FakeHostFactory;
using test::FakeWorld;

/// The host's connection of start-up, failing on GetStationInfo for one call-sign.
class FailingApplication final : public host::Application {
public:
    FailingApplication(std::unique_ptr<host::Application> inner, std::string failingCall)
        : inner_(std::move(inner)), failingCall_(std::move(failingCall))
    {
    }
    std::shared_ptr<host::Map> GetMap() override { return inner_->GetMap(); }
    bool GetStationInfo(host::StationInfo& info) override
    {
        if (dynamic_cast<test::FakeStationInfo&>(info).call == failingCall_)
            throw host::HostError("the host stopped answering");
        return inner_->GetStationInfo(info);
    }
    void DistanceAndBearing(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing,
                            bool flag) override
    {
        inner_->DistanceAndBearing(lat1, lon1, lat2, lon2, distance, bearing, flag);
    }
    std::vector<std::string> GetObjectList() override { return inner_->GetObjectList(); }
    std::int16_t CreateObject(const host::ObjectRecord& record) override { return inner_->CreateObject(record); }
    void RemoveObject(const std::string& name, bool flag) override { inner_->RemoveObject(name, flag); }
    void Advise(host::ApplicationEvents* sink) override { inner_->Advise(sink); }

private:
    std::unique_ptr<host::Application> inner_;
    std::string failingCall_;
};

/// The main window's texts in memory, the fake host, and three stations whose bearing lines
/// all cross at longitude 330, latitude 3018 (50.18.00N, 005.30.00E) on a 600 × 400 map of
/// 60 × 36 minutes: NOCALL1 south-west of it at 45 degrees, NOCALL2 south-east at 315 and
/// NOCALL3 north of it at 180.
class PlotCommandTest : public testing::Test, protected test::MemoryPlotWindow {
protected:
    PlotCommandTest()
    {
        world.stations["NOCALL1"] = {"NOCALL1>APRS", "info 2", "DF %045%010", 3000, 310};
        world.stations["NOCALL2"] = {"NOCALL2>APRS", "info 2", "DF %315%010", 3000, 350};
        world.stations["NOCALL3"] = {"NOCALL3>APRS", "info 2", "DF %180%005", 3030, 330};
        state.options = {1, 200000, false};
    }

    PlotCommand& Command()
    {
        if (!command)
            command = std::make_unique<PlotCommand>(state, controls, factory, *application, factory.map(), ',');
        return *command;
    }

    void Run()
    {
        world.calls.clear();
        Command().Run();
    }

    /// The host calls that show the command's steps: lookups, drawings, intersections, objects.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const auto& call : world.calls) {
            const std::string name = call.substr(0, call.find(' '));
            if (name == "SetCallsign")
                steps.push_back(call);
            else if (name == "DrawLine" || name == "DrawCircle" || name == "DistanceAndBearing" ||
                     name == "RemoveObject" || name == "GetObjectList" || name == "CreateObject")
                steps.push_back(name);
        }
        return steps;
    }

    std::string Texts(const std::array<MemoryTextBox, 3>& boxes) const
    {
        return boxes[0].Text() + " | " + boxes[1].Text() + " | " + boxes[2].Text();
    }

    FakeWorld world;
    FakeHostFactory factory{world};
    std::unique_ptr<host::Application> application = factory.CreateApplication();
    ProgramState state;
    std::unique_ptr<PlotCommand> command;
};

const std::string kFix = "50.18.00N, 005.30.00E";

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(PlotCommandTest, RunsTheWholeRoadInOrder)
{
    Run();
    const std::vector<std::string> expected = {
        "SetCallsign NOCALL1", "DrawLine", "DrawLine", "DrawLine",
        "SetCallsign NOCALL2", "DrawLine", "DrawLine", "DrawLine",
        "SetCallsign NOCALL3", "DrawLine", "DrawLine", "DrawLine",
        "DistanceAndBearing", "DistanceAndBearing", "DistanceAndBearing",
        "DistanceAndBearing", "DistanceAndBearing", "DistanceAndBearing",
        "DrawCircle", "DrawCircle", "DrawCircle",                 // the three pair points
        "RemoveObject", "GetObjectList", "CreateObject",          // the fix object
        "DrawCircle",                                             // the fix
    };
    EXPECT_EQ(Steps(), expected);
    EXPECT_EQ(Texts(bearings), "45 deg +/-10 | 315 deg +/-10 | 180 deg +/-5");
    EXPECT_EQ(Texts(pairs), kFix + " | " + kFix + " | " + kFix);
    EXPECT_EQ(solution.Text(), kFix);
    EXPECT_EQ(objectState.Text(), "Object RDFFIX0 at new location.");
    EXPECT_EQ(state.strFixName, "RDFFIX0");
    for (const auto& station : state.stations)
        EXPECT_EQ(station.intUseCount, 2) << station.strCall;

    // The object: at the fix in degrees, with the contributors in the comment.
    const auto created = world.CallsStartingWith("CreateObject");
    ASSERT_EQ(created.size(), 1u);
    std::istringstream in(created[0]);
    std::string op, name;
    float lat = 0, lon = 0;
    in >> op >> name >> lat >> lon;
    EXPECT_EQ(name, "RDFFIX0");
    EXPECT_EQ(lat, state.lastFix.latitude / 60.0f);
    EXPECT_EQ(lon, state.lastFix.longitude / 60.0f);
    EXPECT_NE(created[0].find(" TARVIO using NOCALL1,NOCALL2,NOCALL3 "), std::string::npos);

    // The fix marker is the last drawing, at the fix.
    std::ostringstream fixCircle;
    fixCircle.precision(9);
    fixCircle << "DrawCircle " << state.lastFix.longitude << ' ' << state.lastFix.latitude << ' ';
    EXPECT_EQ(world.CallsStartingWith("DrawCircle").back().rfind(fixCircle.str(), 0), 0u);

    // The log: three information blocks, then the host's answer without a line break.
    const std::string log = status.Text();
    EXPECT_EQ(log.rfind("***** Start of info for NOCALL1 *****\r\n", 0), 0u);
    EXPECT_NE(log.find("***** End of info for NOCALL3 *****\r\nCreateObject() returned 0"), std::string::npos);
    EXPECT_TRUE(EndsWith(log, "CreateObject() returned 0")) << log;
}

TEST_F(PlotCommandTest, ThreeStationsWithoutData)
{
    world.stations.clear();
    Run();
    EXPECT_EQ(Texts(bearings), "no data | no data | no data");
    EXPECT_EQ(Texts(pairs), "no data | no data | no data");
    EXPECT_EQ(solution.Text(), "No solution");
    EXPECT_EQ(objectState.Text(), "-") << "the object label keeps its text";
    EXPECT_TRUE(world.CallsStartingWith("Draw").empty());
    EXPECT_TRUE(world.CallsStartingWith("RemoveObject").empty());
    EXPECT_TRUE(world.CallsStartingWith("CreateObject").empty());
    EXPECT_EQ(world.applicationsCreated, 1) << "no connection beyond start-up's";
    EXPECT_EQ(status.Text(), "***** No info for NOCALL1 *****\r\n***** No info for NOCALL2 *****\r\n"
                             "***** No info for NOCALL3 *****\r\n");
}

TEST_F(PlotCommandTest, StationZeroWithoutDataLeavesTheFixToStationsOneAndTwo)
{
    world.stations.erase("NOCALL1");
    Run();
    EXPECT_EQ(Texts(pairs), "no data | " + kFix + " | no data");
    EXPECT_EQ(solution.Text(), kFix);
    EXPECT_EQ(pairs[1].Text(), solution.Text());
    const auto created = world.CallsStartingWith("CreateObject");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find(" TARVIO using NOCALL2,NOCALL3 "), std::string::npos) << created[0];
    EXPECT_EQ(world.CallsStartingWith("DrawCircle").size(), 2u) << "one pair point and the fix";
}

TEST_F(PlotCommandTest, SecondRunWithTheSameFixPublishesNothing)
{
    Run();
    EXPECT_EQ(objectState.Text(), "Object RDFFIX0 at new location.");
    Run();
    EXPECT_EQ(objectState.Text(), "Object RDFFIX0 at same location.");
    EXPECT_TRUE(world.CallsStartingWith("RemoveObject").empty());
    EXPECT_TRUE(world.CallsStartingWith("CreateObject").empty());
    EXPECT_EQ(world.CallsStartingWith("DrawCircle").size(), 4u) << "the markers are drawn again";
    EXPECT_EQ(solution.Text(), kFix);
}

TEST_F(PlotCommandTest, MovedFixReplacesTheObject)
{
    Run();
    world.stations["NOCALL3"].longitude = 332;
    Run();
    EXPECT_EQ(world.CallsStartingWith("RemoveObject"), std::vector<std::string>{"RemoveObject RDFFIX0 true"});
    EXPECT_EQ(world.CallsStartingWith("CreateObject").size(), 1u);
    EXPECT_EQ(objectState.Text(), "Object RDFFIX0 at new location.");
    EXPECT_EQ(world.applicationsAlive, 1) << "only start-up's connection stays";
}

TEST_F(PlotCommandTest, ObjectOfAnEarlierProgramRunIsLeftAlone)
{
    world.objectList = {"", "*RDFFIX0"};
    Run();
    EXPECT_EQ(objectState.Text(), "Object RDFFIX1 at new location.");
    EXPECT_EQ(world.CallsStartingWith("RemoveObject"), std::vector<std::string>{"RemoveObject  true"});
}

TEST_F(PlotCommandTest, NoFreeObjectNameIsNeverReportedAsPlaced)
{
    world.objectList = {""};
    for (int n = 0; n < 100; ++n)
        world.objectList.push_back("*RDFFIX" + std::to_string(n));
    Run();
    EXPECT_EQ(objectState.Text(), "No free object name RDFFIX0 to RDFFIX99; no object placed.");
    EXPECT_EQ(state.strFixName, "");
    EXPECT_TRUE(world.CallsStartingWith("CreateObject").empty());
    const std::string log = status.Text();
    EXPECT_TRUE(EndsWith(log, "***** End of info for NOCALL3 *****\r\n"
                              "No free object name RDFFIX0 to RDFFIX99; no object placed.\r\n"))
        << log;
    EXPECT_EQ(solution.Text(), kFix) << "the fix is still shown";

    // The fix stays: still no object, and nothing is withdrawn.
    Run();
    EXPECT_EQ(objectState.Text(), "No free object name RDFFIX0 to RDFFIX99; no object placed.");
    EXPECT_TRUE(world.CallsStartingWith("RemoveObject").empty());
}

TEST_F(PlotCommandTest, FirstFixExactlyAtTheLastFixOfZeroPublishesNothing)
{
    // NOCALL1 looks east along the equator, NOCALL2 north along the prime meridian: they meet
    // at latitude 0, longitude 0, which is where the last fix starts.
    world.stations["NOCALL1"] = {"", "", "%090%000", 0, -30};
    world.stations["NOCALL2"] = {"", "", "%000%000", -30, 0};
    world.stations.erase("NOCALL3");
    Run();
    EXPECT_EQ(Texts(pairs), "00.00.00N, 000.00.00E | no data | no data");
    EXPECT_EQ(solution.Text(), "00.00.00N, 000.00.00E");
    EXPECT_TRUE(world.CallsStartingWith("RemoveObject").empty());
    EXPECT_TRUE(world.CallsStartingWith("CreateObject").empty());
    EXPECT_EQ(objectState.Text(), "-") << "no object was ever placed: the label claims none";
}

TEST_F(PlotCommandTest, EachRunStartsFromTheCallSignBoxes)
{
    Run();
    world.stations.erase("NOCALL3");
    callSigns[2].SetText("Callsign");
    Run();
    EXPECT_EQ(state.stations[2].strCall, "Callsign");
    EXPECT_EQ(state.stations[2].intBearing, kMissing) << "the reset removes the earlier run's bearing";
    EXPECT_EQ(bearings[2].Text(), "180 deg +/-5") << "a skipped lookup leaves the bearing box";
    EXPECT_EQ(Texts(pairs), kFix + " | no data | no data");
    EXPECT_EQ(state.stations[0].intUseCount, 1);
    EXPECT_EQ(state.stations[2].intUseCount, 0);
}

TEST_F(PlotCommandTest, SameCallSignInTwoBoxes)
{
    callSigns[1].SetText("NOCALL1");
    Run();
    EXPECT_EQ(state.stations[1].intBearing, 45) << "both entries get the station";
    EXPECT_EQ(pairs[0].Text(), "same bearings ");
    EXPECT_EQ(world.CallsStartingWith("SetCallsign NOCALL1").size(), 2u);
}

TEST_F(PlotCommandTest, PairFailuresShowTheirReason)
{
    world.stations["NOCALL2"].info3 = "%400%010";
    callSigns[1].SetText("NOCALL2");
    Run();
    EXPECT_EQ(pairs[0].Text(), "bearing NOCALL2 out of range");
    EXPECT_EQ(pairs[1].Text(), "bearing NOCALL2 out of range");
    EXPECT_EQ(pairs[2].Text(), kFix);
    state.options.dblIgnoreDistance = 10000;
    Run();
    EXPECT_EQ(pairs[2].Text(), "distance > 10 km.");
    EXPECT_EQ(solution.Text(), "No solution");
}

struct MapEventCase {
    bool replot;
    bool changed; ///< MapHasChanged, else MapRedrawn
    const char* line;
    const char* guards;
};

TEST_F(PlotCommandTest, MapEventsReplotWhenAskedThenLog)
{
    const MapEventCase cases[] = {
        {false, false, "MapRedrawn()\r\n", "replot off: only the log line"},
        {false, true, "MapHasChanged()\r\n", "replot off: only the log line"},
        {true, false, "MapRedrawn()\r\n", "replot on: plot, then the log line"},
        {true, true, "MapHasChanged()\r\n", "replot on: plot, then the log line"},
    };
    for (const auto& c : cases) {
        state.options.blnReplot = c.replot;
        state.lastFix = {};
        status.SetText("before\r\n");
        world.calls.clear();
        if (c.changed)
            Command().MapHasChanged();
        else
            Command().MapRedrawn();
        const std::string log = status.Text();
        if (c.replot) {
            EXPECT_EQ(world.CallsStartingWith("CreateObject").size(), 1u) << c.guards;
            EXPECT_TRUE(EndsWith(log, "CreateObject() returned 0" + std::string(c.line))) << c.guards;
        } else {
            EXPECT_TRUE(world.calls.empty()) << c.guards;
            EXPECT_EQ(log, "before\r\n" + std::string(c.line)) << c.guards;
        }
    }
}

TEST_F(PlotCommandTest, HostFailureDuringTheRunIsOneLogLine)
{
    application = std::make_unique<FailingApplication>(std::move(application), "NOCALL2");
    Run();
    EXPECT_EQ(bearings[0].Text(), "45 deg +/-10");
    EXPECT_EQ(bearings[2].Text(), "N/A") << "the run ends at the failure";
    EXPECT_EQ(solution.Text(), "N/A");
    EXPECT_TRUE(EndsWith(status.Text(), "***** End of info for NOCALL1 *****\r\n"
                                        "***** Host error: the host stopped answering *****\r\n"))
        << status.Text();

    // A failing publication: the fix is computed, the object and its label are not.
    command.reset();
    application = factory.CreateApplication();
    factory.failure = "no host\r\nto connect to";
    status.SetText("");
    Run();
    EXPECT_EQ(Texts(pairs), kFix + " | " + kFix + " | " + kFix);
    EXPECT_EQ(objectState.Text(), "-");
    EXPECT_TRUE(EndsWith(status.Text(), "***** End of info for NOCALL3 *****\r\n"
                                        "***** Host error: no host  to connect to *****\r\n"))
        << status.Text();
}

TEST_F(PlotCommandTest, LookupAtStartUpShowsAndStoresTheStation)
{
    state.stations[0].strCall = "NOCALL1";
    Command().LookupStation("NOCALL1", bearings[0]);
    EXPECT_EQ(bearings[0].Text(), "45 deg +/-10");
    EXPECT_EQ(state.stations[0].intBearing, 45);
    EXPECT_EQ(world.CallsStartingWith("DrawLine").size(), 3u);
}

TEST_F(PlotCommandTest, BeaconNoticeIsLoggedWithTheUsersDecimalSeparator)
{
    status.SetText("x\r\n");
    Command().NotifyBeacon("N0CALL-9", 1.5f, -2);
    EXPECT_EQ(status.Text(), "x\r\nNotifyBeacon(N0CALL-9, 1,5, -2)\r\n");
}

} // namespace
} // namespace tarvio
