// The built-in demo: its first plot must give a fix, from all three pairs, at the hidden transmitter.
#include "HostTestSupport.h"

#include "core/ChkIntersection.h"
#include "core/SolveFix.h"
#include "host/embedded/DemoScenario.h"
#include "host/embedded/Geodesy.h"

#include <gmock/gmock.h>

namespace tarvio::test {
namespace {

constexpr double kTransmitterLat = 48.1525; // degrees
constexpr double kTransmitterLon = 11.5920; // degrees

/// The bearing of a report "...%ddd%aaa...", as the program reads a well-formed one.
std::int16_t ReportedBearing(const std::string& info3)
{
    const auto percent = info3.find('%');
    return static_cast<std::int16_t>(std::stoi(info3.substr(percent + 1, 3)));
}

TEST(DemoScenario, TheViewIsTrueToScaleAndShowsEveryStation)
{
    const auto demo = embedded::ParseScenario(embedded::DemoScenarioJson(), embedded::kDemoScenarioSource);
    EXPECT_TRUE(demo.view.IsTrueToScale(1e-4));
    EXPECT_GE(demo.stations.size(), 5u);
    for (const auto& station : demo.stations) {
        EXPECT_GT(demo.view.ToPixelX(station.longitude), 20) << station.call;
        EXPECT_LT(demo.view.ToPixelX(station.longitude), demo.view.pixelWidth - 20) << station.call;
        EXPECT_GT(demo.view.ToPixelY(station.latitude), 20) << station.call;
        EXPECT_LT(demo.view.ToPixelY(station.latitude), demo.view.pixelHeight - 20) << station.call;
    }
}

TEST(DemoScenario, NoCallOneToThreeAreWithinOneKilometreAndPointAtTheTransmitter)
{
    HostUnderTest subject(embedded::DemoScenarioJson());
    for (const char* call : {"NOCALL1", "NOCALL2", "NOCALL3"}) {
        auto info = subject.StationInfo(call);
        ASSERT_TRUE(subject.application->GetStationInfo(*info)) << call;
        double distance = 0;
        double bearing = 0;
        embedded::GeodesicDistanceAndBearing(info->Latitude() / 60.0, info->Longitude() / 60.0, kTransmitterLat,
                                             kTransmitterLon, distance, bearing);
        EXPECT_LT(distance, 0.8) << call;
        EXPECT_NEAR(ReportedBearing(info->InfoText3()), bearing, 0.6) << call;
    }
}

TEST(DemoScenario, TheFirstPlotGivesAFixFromAllThreePairsWithinTheDefaultIgnoreDistance)
{
    HostUnderTest subject(embedded::DemoScenarioJson());
    Stations stations;
    const char* calls[] = {"NOCALL1", "NOCALL2", "NOCALL3"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto info = subject.StationInfo(calls[i]);
        ASSERT_TRUE(subject.application->GetStationInfo(*info));
        stations[i] = {calls[i], info->Latitude(), info->Longitude(), ReportedBearing(info->InfoText3()), 0};
    }
    auto map = subject.application->GetMap();
    const IntersectionContext context{stations, *map, *subject.application, 1000.0};
    LastFix lastFix;
    const FixSolution fix = SolveFix(stations, lastFix, [&](std::int16_t a, std::int16_t b, std::string& text,
                                                            float& lon, float& lat) {
        return ChkIntersection(context, a, b, text, lon, lat);
    });

    ASSERT_EQ(fix.count, 3) << fix.pairs[0].text << " / " << fix.pairs[1].text << " / " << fix.pairs[2].text;
    EXPECT_EQ(fix.contributors, "NOCALL1,NOCALL2,NOCALL3");
    double distance = 0;
    double bearing = 0;
    embedded::GeodesicDistanceAndBearing(fix.latitude / 60.0, fix.longitude / 60.0, kTransmitterLat,
                                         kTransmitterLon, distance, bearing);
    EXPECT_LT(distance, 0.05) << "the fix lies within 50 m of the hidden transmitter";
}

} // namespace
} // namespace tarvio::test
