// The embedded host's operations, through the host interface, without a window.
#include "HostTestSupport.h"

#include "host/HostError.h"
#include "host/ObjectRecord.h"
#include "support/FakeHost.h"

#include <gmock/gmock.h>

namespace tarvio::test {
namespace {

using ::testing::ElementsAre;

class HostOperations : public ::testing::Test {
protected:
    HostUnderTest subject{kSmallScenario};
    host::Application& app = *subject.application;

    host::PlainObjectRecord Record(const std::string& name, float lat, float lon)
    {
        host::PlainObjectRecord record;
        record.SetName(name);
        record.SetLatitude(lat);
        record.SetLongitude(lon);
        record.SetComment("TARVIO using NOCALL1,NOCALL2");
        record.SetSymbol1('\\');
        record.SetSymbol2('/');
        return record;
    }
};

TEST_F(HostOperations, GetStationInfoFillsFromTheWorld)
{
    auto info = subject.StationInfo("NOCALL1");
    ASSERT_TRUE(app.GetStationInfo(*info));
    EXPECT_EQ(info->InfoText1(), "one");
    EXPECT_EQ(info->InfoText2(), "two");
    EXPECT_EQ(info->InfoText3(), "DF %045%010");
    EXPECT_EQ(info->Latitude(), 3127.5f);
    EXPECT_EQ(info->Longitude(), 307.25f);

    auto second = subject.StationInfo("NOCALL2");
    ASSERT_TRUE(app.GetStationInfo(*second));
    EXPECT_EQ(second->InfoText3(), "") << "missing station texts are empty";
}

TEST_F(HostOperations, GetStationInfoIsFalseForACallSignTheWorldDoesNotHoldExactly)
{
    // Each row guards one way a near miss could be taken for the station.
    for (const char* call : {"NOCALL9", "nocall1", "NOCALL1 ", "", "NOCALL"}) {
        auto info = subject.StationInfo(call);
        EXPECT_FALSE(app.GetStationInfo(*info)) << call;
        EXPECT_EQ(info->InfoText3(), "") << call;
        EXPECT_EQ(info->Latitude(), 0.0f) << call;
    }
}

TEST_F(HostOperations, AFailedLookupLeavesNothingOfAnEarlierOne)
{
    auto info = subject.StationInfo("NOCALL1");
    ASSERT_TRUE(app.GetStationInfo(*info));
    info->SetCallsign("NOBODY");
    EXPECT_FALSE(app.GetStationInfo(*info));
    EXPECT_EQ(info->InfoText3(), "");
    EXPECT_EQ(info->Longitude(), 0.0f);
}

TEST_F(HostOperations, GetStationInfoRefusesAnObjectOfAnotherHost)
{
    FakeWorld world;
    FakeStationInfo foreign(world);
    foreign.SetCallsign("NOCALL1");
    EXPECT_THROW(app.GetStationInfo(foreign), host::HostError);
}

TEST_F(HostOperations, ObjectListStartsWithAnEmptyTextThatIsNoObject)
{
    EXPECT_THAT(app.GetObjectList(), ElementsAre("", "*RDFFIX0"));
    subject.host->GetWorld().RemoveObject("RDFFIX0");
    EXPECT_THAT(app.GetObjectList(), ElementsAre(""));
}

TEST_F(HostOperations, CreateObjectAddsOrReplacesByNameAndReturnsTheScenarioResult)
{
    EXPECT_EQ(app.CreateObject(Record("RDFFIX1", 52.1f, 5.1f)), 7);
    EXPECT_THAT(app.GetObjectList(), ElementsAre("", "*RDFFIX0", "*RDFFIX1"));

    // A record with the name of a listed object replaces it in place.
    EXPECT_EQ(app.CreateObject(Record("RDFFIX0", 52.2f, 5.2f)), 7);
    EXPECT_THAT(app.GetObjectList(), ElementsAre("", "*RDFFIX0", "*RDFFIX1"));
    const auto& objects = subject.host->GetWorld().Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects[0].placed);
    EXPECT_EQ(objects[0].latitude, 52.2f);
    EXPECT_EQ(objects[0].comment, "TARVIO using NOCALL1,NOCALL2");
}

TEST_F(HostOperations, RemoveObjectDropsTheNamedObjectAtOnceAndIgnoresUnknownNames)
{
    app.CreateObject(Record("RDFFIX1", 52.1f, 5.1f));
    app.RemoveObject("", true);        // the name before the first publication: nothing listed
    app.RemoveObject("RDFFIX", true);  // a prefix of listed names is not their name
    app.RemoveObject("rdffix0", true); // names are case-sensitive
    EXPECT_THAT(app.GetObjectList(), ElementsAre("", "*RDFFIX0", "*RDFFIX1"));
    app.RemoveObject("RDFFIX0", false);
    EXPECT_THAT(app.GetObjectList(), ElementsAre("", "*RDFFIX1"));
}

TEST_F(HostOperations, ScenarioObjectsAreListedAsTheyAre)
{
    HostUnderTest odd(R"({ "map": { "pixel_width": 10, "pixel_height": 10, "west_lon": 0, "south_lat": 0,
                                     "lon_span": 1, "lat_span": 1 },
                            "objects": [ "*A", "*A", "", "X" ] })");
    EXPECT_THAT(odd.application->GetObjectList(), ElementsAre("", "*A", "*A", "", "X"));
}

TEST_F(HostOperations, ANameStartsAfterAFirstCharacterOfSeveralBytes)
{
    HostUnderTest listed(R"({ "map": { "pixel_width": 10, "pixel_height": 10, "west_lon": 0, "south_lat": 0,
                                        "lon_span": 1, "lat_span": 1 },
                               "objects": [ "\u00e9RDFFIX0", "\u20acRDFFIX1" ] })");
    listed.application->RemoveObject("RDFFIX0", true); // two-byte marker
    listed.application->RemoveObject("RDFFIX1", true); // three-byte marker
    EXPECT_THAT(listed.application->GetObjectList(), ElementsAre(""));
}

TEST_F(HostOperations, MapPropertiesComeFromTheCurrentView)
{
    auto map = app.GetMap();
    EXPECT_EQ(map->PixelWidth(), 600);
    EXPECT_EQ(map->PixelHeight(), 400);
    EXPECT_EQ(map->WestLon(), 300.0f);
    EXPECT_EQ(map->LonSpan(), 60.0f);
    EXPECT_EQ(map->LatSpan(), 36.0f);

    embedded::MapView view = subject.host->GetWorld().View();
    view.pixelWidth = 800;
    view.westLon = 290;
    subject.host->ChangeView(view);
    EXPECT_EQ(map->PixelWidth(), 800);
    EXPECT_EQ(map->WestLon(), 290.0f);
}

TEST_F(HostOperations, EveryConnectionSeesTheSameWorldAndMap)
{
    embedded::EmbeddedApplication other(subject.host, subject.map);
    EXPECT_EQ(other.GetMap(), app.GetMap());
    other.CreateObject(Record("RDFFIX5", 1, 2));
    EXPECT_THAT(app.GetObjectList(), ElementsAre("", "*RDFFIX0", "*RDFFIX5"));
}

TEST_F(HostOperations, DrawingKeepsTheStyleInForceAndRaisesNoEvent)
{
    RecordingSink sink;
    app.Advise(&sink);
    auto map = app.GetMap();
    map->Advise(&sink);
    map->SetDrawWidth(3);
    map->DrawLine(300, 3100, 310, 3110, 255, 0);
    map->SetFillStyle(2);
    map->SetFillColour(16776960);
    map->DrawCircle(315, 3109, 0.8f, 0, 0, 6.283186f, 1);

    const auto& drawings = subject.host->GetWorld().Drawings();
    ASSERT_EQ(drawings.size(), 2u);
    EXPECT_EQ(drawings[0].kind, embedded::Drawing::Kind::Line);
    EXPECT_EQ(drawings[0].width, 3);
    EXPECT_EQ(drawings[0].colour, 255);
    EXPECT_EQ(drawings[1].kind, embedded::Drawing::Kind::Circle);
    EXPECT_EQ(drawings[1].fillStyle, 2);
    EXPECT_EQ(drawings[1].fillColour, 16776960);
    EXPECT_EQ(drawings[1].radius, 0.8f);
    EXPECT_TRUE(sink.events.empty()) << "a replot on MapRedrawn would call itself without end";
}

TEST_F(HostOperations, AViewChangeClearsTheDrawingsAndRaisesOneMapRedrawn)
{
    RecordingSink sink;
    auto map = app.GetMap();
    map->Advise(&sink);
    map->DrawLine(300, 3100, 310, 3110, 0, 0);

    // The sink's handler draws again, as a replot does; what it draws stays.
    sink.onEvent = [&](const std::string&) { map->DrawLine(301, 3101, 311, 3111, 0, 0); };
    subject.host->ChangeView(subject.host->GetWorld().View().Panned(50, -20));

    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn"));
    ASSERT_EQ(subject.host->GetWorld().Drawings().size(), 1u);
    EXPECT_EQ(subject.host->GetWorld().Drawings()[0].x1, 301.0f);
}

TEST_F(HostOperations, ResetViewReturnsToTheScenarioViewAndRaisesMapHasChanged)
{
    RecordingSink sink;
    auto map = app.GetMap();
    map->Advise(&sink);
    const embedded::MapView home = subject.host->GetWorld().View();
    subject.host->ChangeView(home.Zoomed(2, 10, 10));
    map->DrawLine(300, 3100, 310, 3110, 0, 0);
    subject.host->ResetView();
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn", "MapHasChanged"));
    EXPECT_EQ(subject.host->GetWorld().View(), home);
    EXPECT_TRUE(subject.host->GetWorld().Drawings().empty());
}

TEST_F(HostOperations, EventsGoToEveryAdvisedConnectionUntilItEnds)
{
    RecordingSink first;
    RecordingSink second;
    app.Advise(&first);
    {
        embedded::EmbeddedApplication shortLived(subject.host, subject.map);
        shortLived.Advise(&second);
        subject.host->RaiseDataAvailable();
    }
    subject.host->RaiseNotifyBeacon("N0CALL-9", 1.5f, -2);
    EXPECT_THAT(first.events, ElementsAre("DataAvailable", "NotifyBeacon N0CALL-9 1.5 -2"));
    EXPECT_THAT(second.events, ElementsAre("DataAvailable"));

    app.Advise(nullptr);
    subject.host->RaiseDataAvailable();
    EXPECT_EQ(first.events.size(), 2u);
}

TEST_F(HostOperations, AHandlerThatEndsAConnectionDuringAnEventIsSafe)
{
    RecordingSink first;
    RecordingSink second;
    auto shortLived = std::make_unique<embedded::EmbeddedApplication>(subject.host, subject.map);
    app.Advise(&first);
    shortLived->Advise(&second);
    first.onEvent = [&](const std::string&) { shortLived.reset(); };
    subject.host->RaiseDataAvailable();
    EXPECT_THAT(first.events, ElementsAre("DataAvailable"));
    EXPECT_TRUE(second.events.empty()) << "a connection that ended gets no more events";
}

TEST_F(HostOperations, ClosingByHandRaisesUIView32IsClosingOnce)
{
    RecordingSink sink;
    app.Advise(&sink);
    subject.host->CloseByUser();
    subject.host->CloseByUser();
    EXPECT_THAT(sink.events, ElementsAre("UIView32IsClosing"));
}

TEST_F(HostOperations, ScriptStepsChangeTheWorld)
{
    RecordingSink sink;
    auto map = app.GetMap();
    map->Advise(&sink);
    map->DrawLine(300, 3100, 310, 3110, 0, 0);

    embedded::ScriptEvent set;
    set.kind = embedded::ScriptEvent::Kind::SetStation;
    set.station = {"NOCALL2", 3128, 308, "", "", "%270%005"};
    subject.host->Apply(set);
    auto info = subject.StationInfo("NOCALL2");
    ASSERT_TRUE(app.GetStationInfo(*info));
    EXPECT_EQ(info->InfoText3(), "%270%005");
    EXPECT_EQ(info->Latitude(), 3128.0f);

    embedded::ScriptEvent remove;
    remove.kind = embedded::ScriptEvent::Kind::RemoveStation;
    remove.call = "NOCALL1";
    subject.host->Apply(remove);
    EXPECT_FALSE(app.GetStationInfo(*subject.StationInfo("NOCALL1")));

    embedded::ScriptEvent setMap;
    setMap.kind = embedded::ScriptEvent::Kind::SetMap;
    setMap.view = {800, 600, 290, 3090, 80, 48};
    subject.host->Apply(setMap);
    EXPECT_EQ(map->PixelWidth(), 800);
    EXPECT_TRUE(subject.host->GetWorld().Drawings().empty());
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn"));

    // "Reset view" now returns to the view the script set last.
    subject.host->ChangeView(setMap.view.Zoomed(2, 0, 0));
    subject.host->ResetView();
    EXPECT_EQ(subject.host->GetWorld().View(), setMap.view);
}

} // namespace
} // namespace tarvio::test
