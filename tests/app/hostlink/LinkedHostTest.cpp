// The host link beside the live host (stand-in links, manual time) and beside a host without a
// linked side: what the live host says goes into the status log after the command's own lines,
// a plot's drawings replace the last plot's and stay through view changes, a plot without a
// solution takes the fix object off the air, and a plot whose crossings all lay beyond the
// ignore distance says which menu changes it, while a host without a linked side gets exactly
// the plot command's calls and texts.
#include "app/hostlink/HostLink.h"
#include "app/plot/ProgramState.h"
#include "hosts/live/LiveRig.h"
#include "hosts/transcript/RecordingHost.h"
#include "hosts/transcript/Transcript.h"
#include "support/FakeHost.h"
#include "support/ManualScheduler.h"
#include "support/MemoryPlotWindow.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace tarvio {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

/// The rig's factory handed to the host link, which owns what it is given; it passes the live
/// host's linked side on.
class ForwardingFactory final : public host::HostFactory, public host::LinkedHostFactory {
public:
    explicit ForwardingFactory(live::LiveHostFactory& inner) : inner_(inner) {}
    std::unique_ptr<host::Application> CreateApplication() override { return inner_.CreateApplication(); }
    std::unique_ptr<host::StationInfo> CreateStationInfo() override { return inner_.CreateStationInfo(); }
    std::unique_ptr<host::ObjectRecord> CreateObjectRecord() override { return inner_.CreateObjectRecord(); }
    host::LinkedHost* Linked() override { return inner_.Linked(); }

private:
    live::LiveHostFactory& inner_;
};

/// A DF report of call at latitude/longitude (APRS text): bearing, 8 hits, accuracy 1 degree.
std::string DfReport(const std::string& call, const std::string& position, int bearing)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s>APDR16,WIDE1-1:!%s\\000/000/%03d/819 DF", call.c_str(), position.c_str(),
                  bearing);
    return text;
}

live::LiveSettings WithMyCall(const std::string& call)
{
    live::LiveSettings settings = test::RigSettings();
    settings.myCall = call;
    return settings;
}

/// The program's host link and texts beside the live host of settings, through the transcript
/// as with Transcript set; three DF stations around a transmitter about 5 km from each.
class LinkedHost : public ::testing::Test, protected test::MemoryPlotWindow {
protected:
    explicit LinkedHost(const live::LiveSettings& settings = WithMyCall("PA9TAR-7"),
                        std::vector<test::StandInLinkSetup> links = {test::StandInLinkSetup()})
        : rig(settings, std::move(links))
    {
        for (std::size_t i = 0; i < 3; ++i)
            callSigns[i].SetText(kCalls[i]);
        state.options.dblIgnoreDistance = 10000;
        link.SetMapMessage([this](const std::string& text) { mapMessages.push_back(text); });
        link.CreateApplication();
        link.ObtainMap();
        Hear(34, 318, 180);
        link.LookupStations(); // as start-up does
        rig.scheduler->EndTurn(); // the map opens on the stations heard
    }

    void Hear(int bearing1, int bearing2, int bearing3)
    {
        rig.link->Deliver(DfReport("DF1A", "4804.20N/01131.20E", bearing1));
        rig.link->Deliver(DfReport("DF2B", "4804.20N/01135.40E", bearing2));
        rig.link->Deliver(DfReport("DF3C", "4807.80N/01133.00E", bearing3));
    }

    const mapscene::MapModel& Map() { return rig.Host().Map(); }

    static constexpr const char* kCalls[3] = {"DF1A", "DF2B", "DF3C"};
    test::LiveRig rig;
    ProgramState state;
    test::ManualScheduler scheduler;
    std::vector<std::string> mapMessages;
    HostLink link{[this] {
                      return transcript::RecordingHost(std::make_unique<ForwardingFactory>(rig.factory),
                                                       std::make_shared<transcript::MemoryLines>());
                  },
                  state, controls, '.', {}, scheduler};
};

TEST_F(LinkedHost, TheSendingStateIsLoggedAtTheStartAndEachLinkChangeAsALine)
{
    EXPECT_THAT(status.Text(), ::testing::StartsWith("Sending as PA9TAR-7 via TNC\r\n***** Start of info for DF1A"));
    rig.link->Say("TNC 127.0.0.1:8001 not connected: Connection refused; retrying");
    rig.link->Say("TNC 127.0.0.1:8001 connected");
    EXPECT_THAT(status.Text(), EndsWith("\r\nTNC 127.0.0.1:8001 not connected: Connection refused; retrying\r\n"
                                        "TNC 127.0.0.1:8001 connected\r\n"))
        << "\"no data\" while the TNC is down is explained";
}

/// The program's texts after one plot, for a live host that sends and for those that cannot.
struct SendingRow {
    const char* guards;
    std::string myCall;
    test::StandInLinkSetup link;
    std::string firstLine; ///< the log's first line
    std::string afterPlot; ///< how the log ends after the plot
};
void PrintTo(const SendingRow& row, std::ostream* out) { *out << row.guards; }

class ProgramTexts : public LinkedHost, public ::testing::WithParamInterface<SendingRow> {
protected:
    ProgramTexts() : LinkedHost(WithMyCall(GetParam().myCall), {GetParam().link}) {}
};

TEST_P(ProgramTexts, TheCommandsLinesStayAndTheHostsTruthFollowsThem)
{
    const SendingRow& row = GetParam();
    EXPECT_THAT(status.Text(), ::testing::StartsWith(row.firstLine + "\r\n"));
    link.Plot();
    EXPECT_EQ(objectState.Text(), "Object RDFFIX0 at new location.") << "the plot command's text, as it was";
    EXPECT_THAT(status.Text(), EndsWith(row.afterPlot));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ProgramTexts,
    ::testing::Values(
        SendingRow{"the default MyCall", "N0CALL", {}, "Receive only: MyCall is N0CALL",
                   "CreateObject() returned -1\r\nRDFFIX0 not sent: MyCall is N0CALL\r\n"},
        SendingRow{"APRS-IS without a passcode", "PA9TAR-7", {"APRS-IS rotate.aprs2.net:14580", false, "APRS-IS"},
                   "Receive only: no passcode for APRS-IS",
                   "CreateObject() returned -1\r\nRDFFIX0 not sent: no passcode for APRS-IS\r\n"},
        SendingRow{"a TNC", "PA9TAR-7", {}, "Sending as PA9TAR-7 via TNC", "CreateObject() returned 0"}));

TEST_F(LinkedHost, APlotsDrawingsReplaceTheLastPlotsAndStayThroughViewChanges)
{
    link.Plot();
    const std::vector<mapscene::Drawing> first = Map().Drawings();
    ASSERT_GE(first.size(), 4u) << "three bearing lines and the markers";
    link.Plot();
    EXPECT_EQ(Map().Drawings().size(), first.size()) << "replaced, not piled up";

    // The user zooms in twice as far: lines keep their ends, markers their size in pixels.
    const mapscene::MapView before = Map().View();
    rig.Host().ChangeView(before.Zoomed(2, before.pixelWidth / 2.0, before.pixelHeight / 2.0));
    const std::vector<mapscene::Drawing>& kept = Map().Drawings();
    ASSERT_EQ(kept.size(), first.size()) << "drawn again in the new view";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].x1, first[i].x1);
        EXPECT_EQ(kept[i].y2, first[i].y2);
        if (kept[i].kind == mapscene::Drawing::Kind::Circle) {
            EXPECT_NEAR(kept[i].radius / Map().View().Kx(), first[i].radius / before.Kx(), 1e-3) << "pixels";
        }
    }
    EXPECT_THAT(status.Text(), EndsWith("MapRedrawn()\r\n")) << "the event as before";

    // Hovering a station lists one plot's bearing: the next plot replaces the drawings again.
    Hear(35, 318, 180);
    link.Plot();
    EXPECT_EQ(Map().Drawings().size(), first.size());
}

TEST_F(LinkedHost, APlotWithoutSolutionTakesTheFixOffTheAirAndOneWithASolutionBringsItBack)
{
    link.Plot();
    ASSERT_EQ(rig.link->sent.size(), 1u);
    rig.scheduler->Advance(40s); // the repetition at 15 s
    rig.link->sent.clear();

    Hear(200, 135, 0); // the lines part: none crosses another in front of both stations
    link.Plot();
    EXPECT_EQ(solution.Text(), "No solution");
    EXPECT_EQ(objectState.Text(), "Object RDFFIX0 at new location.") << "the plot command's text stays";
    EXPECT_THAT(status.Text(), EndsWith("\r\nRDFFIX0 taken off the air: the plot has no solution\r\n"));
    EXPECT_THAT(rig.link->sent, ElementsAre(HasSubstr(":;RDFFIX0  _"))) << "not repeated as if current";

    rig.scheduler->Advance(5min);
    rig.link->sent.clear();
    Hear(34, 318, 180);
    link.Plot();
    EXPECT_EQ(objectState.Text(), "Object RDFFIX0 at same location.");
    EXPECT_THAT(status.Text(), EndsWith("RDFFIX0 back on the air\r\n"));
    EXPECT_THAT(rig.link->sent, ElementsAre(HasSubstr(":;RDFFIX0  *")));
}

TEST_F(LinkedHost, CrossingsBeyondTheIgnoreDistanceNameTheMenuInTheMapMessageUntilAPlotFindsAFix)
{
    state.options.dblIgnoreDistance = 1000; // the default: the stations are about 5 km away
    const std::string log = status.Text();
    link.Plot();
    EXPECT_EQ(solution.Text(), "No solution");
    EXPECT_EQ(pairs[0].Text(), "distance > 1 km.");
    ASSERT_EQ(mapMessages.size(), 1u);
    EXPECT_EQ(mapMessages[0], "Crossings over 1 km away are ignored: Options > ignore intersection if distance more then");
    EXPECT_THAT(status.Text(), Not(HasSubstr("are ignored"))) << "the log has the plot command's lines alone";

    state.options.dblIgnoreDistance = 10000;
    link.Plot();
    EXPECT_NE(solution.Text(), "No solution");
    EXPECT_THAT(mapMessages, ElementsAre(mapMessages[0], "")) << "taken back once a plot finds a fix";
}

TEST(IgnoreDistanceTip, NamesTheMenuForAPairBeyondTheDistanceOnly)
{
    EXPECT_EQ(IgnoreDistanceTip("distance > 50 km."),
              "The lines cross more than 50 km from the stations. Allow more in Options > ignore intersection if "
              "distance more then");
    for (const char* text : {"no data", "No intersection", "48.07.50N, 011.33.00E", "N/A", "same bearings "})
        EXPECT_EQ(IgnoreDistanceTip(text), "") << text;
}

/// With a host that has no linked side, the host link adds nothing to the host calls and the
/// log of the plot command.
TEST(HostWithoutLinkedSide, GetsThePlotCommandsCallsAndLinesAlone)
{
    test::FakeWorld world;
    world.stations["NOCALL1"] = {"heard", "", "DF %045%010", 3000, 310};
    world.stations["NOCALL2"] = {"heard", "", "DF %315%010", 3000, 350};
    world.objectList = {"", "*RDFFIX0"};
    test::MemoryPlotWindow window;
    ProgramState state;
    state.options.dblIgnoreDistance = 200000;
    test::ManualScheduler scheduler;
    std::vector<std::string> messages;
    HostLink link{[&world] { return test::Recorded(world); }, state, window.controls, '.', {}, scheduler};
    link.SetMapMessage([&messages](const std::string& text) { messages.push_back(text); });
    link.CreateApplication();
    link.ObtainMap();
    // The same plot by the plot command alone, on the same world.
    test::FakeWorld same;
    same.stations = world.stations;
    same.objectList = world.objectList;
    world.calls().clear();
    link.Plot();

    test::MemoryPlotWindow alone;
    ProgramState aloneState;
    aloneState.options.dblIgnoreDistance = 200000;
    auto factory = test::Recorded(same);
    auto application = factory->CreateApplication();
    auto map = application->GetMap();
    PlotCommand command(aloneState, alone.controls, *factory, *application, *map, '.');
    same.calls().clear();
    command.Run();

    ASSERT_THAT(alone.objectState.Text(), HasSubstr("at new location")) << "a plot that published";
    EXPECT_EQ(world.calls(), same.calls()) << "the same host calls";
    EXPECT_EQ(window.status.Text(), alone.status.Text()) << "the same log";
    EXPECT_EQ(window.objectState.Text(), alone.objectState.Text());
    EXPECT_THAT(messages, ElementsAre("")) << "the map message is the program's, for any host";
}

} // namespace
} // namespace tarvio
