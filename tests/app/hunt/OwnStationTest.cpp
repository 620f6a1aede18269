// Tarvio as a DF station in the program: the source section DF asks for (the real factory), our
// observations into the hunt as MyCall's and own, onto the linked side with TransmitBearings and
// its refusals said once per change, and a host without a linked side saying once why nothing
// goes on the air.
#include "app/hunt/HuntRig.h"
#include "app/hunt/OwnStation.h"
#include "hunt/HuntFixture.h"

#include <gmock/gmock.h>

namespace tarvio {
namespace {

using namespace std::chrono_literals;
using hunt::test::kHuntStart;
using testing::ElementsAre;
using testing::StartsWith;

/// One smoothed bearing of our receiver, driving east at 20 m/s.
df::OwnObservation Driving(double bearing, std::chrono::seconds at)
{
    df::OwnObservation own;
    own.observation = hunt::test::Bearing("PA9TAR-7", at, bearing, hunt::test::Point(52.08, 5.12), 2,
                                          observation::Motion::Mobile, observation::BearingSource::Doppler);
    own.course = geo::Degrees(90);
    own.speed = 20;
    own.samples = 5;
    return own;
}

df::DfSettings Doppler(bool transmit)
{
    df::DfSettings settings;
    settings.source = df::SourceKind::Doppler;
    settings.serialPort = "/nonexistent/tarvio-own-station-test";
    settings.gpsdAddress.clear(); // no gpsd: nothing contacted beyond the port that is not there
    settings.transmitBearings = transmit;
    return settings;
}

TEST(OwnStation, SourceNoneMakesNothingAndSaysNothing)
{
    test::HuntRig rig;
    df::DfSettings settings;
    settings.transmitBearings = true;
    OwnStation station(settings, "PA9TAR-7", rig.scheduler, rig.session, &rig.host.side,
                       [&rig](const std::string& line) { rig.lines.push_back(line); });
    EXPECT_FALSE(station.Running());
    rig.scheduler.Advance(5s);
    EXPECT_TRUE(rig.lines.empty());
}

TEST(OwnStation, ObservationsGoIntoTheHuntAsOursAndTheSourcesLinesIntoTheLog)
{
    test::HuntRig rig(false);
    OwnStation station(Doppler(false), "PA9TAR-7", rig.scheduler, rig.session, nullptr,
                       [&rig](const std::string& line) { rig.lines.push_back(line); });
    ASSERT_TRUE(station.Running());
    rig.scheduler.EndTurn();
    ASSERT_EQ(rig.lines.size(), 1u) << "TransmitBearings off: nothing said of sending";
    EXPECT_THAT(rig.lines[0], StartsWith("Doppler unit /nonexistent/tarvio-own-station-test not open: "));

    df::OwnObservation own = Driving(175, 0s);
    own.observation.own = false; // whatever the smoother said: ours
    station.Sink().Observed(own);
    station.Sink().Status("DF: bearings held back: no course from gpsd (standing still)");
    ASSERT_EQ(rig.session.Log().Size(), 1u);
    rig.session.Log().ForEach([](const hunt::LogEntry& entry) {
        EXPECT_EQ(entry.observation.station, "PA9TAR-7");
        EXPECT_TRUE(entry.observation.own);
        EXPECT_EQ(entry.observation.source, observation::BearingSource::Doppler);
        EXPECT_DOUBLE_EQ(entry.observation.bearing.value(), 175);
    });
    EXPECT_EQ(rig.lines.back(), "DF: bearings held back: no course from gpsd (standing still)");
    rig.scheduler.EndTurn();
    EXPECT_NE(rig.session.Result(), nullptr) << "estimated as any bearing heard";
}

TEST(OwnStation, TransmitBearingsHandsEachToTheLinkedSideAndSaysARefusalOncePerChange)
{
    test::HuntRig rig;
    df::DfSettings settings = Doppler(true);
    settings.source = df::SourceKind::None; // the observations come from the test
    OwnStation station(settings, "PA9TAR-7", rig.scheduler, rig.session, &rig.host.side,
                       [&rig](const std::string& line) { rig.lines.push_back(line); });
    const struct {
        const char* answer;
        std::vector<std::string> says;
    } steps[] = {
        {"", {}},
        {"MyCall is N0CALL", {"Our DF reports not sent: MyCall is N0CALL"}},
        {"MyCall is N0CALL", {}},
        {"", {"Our DF reports go on the air again"}},
        {"", {}},
        {"a replay puts nothing on the air", {"Our DF reports not sent: a replay puts nothing on the air"}},
    };
    int at = 0;
    for (const auto& step : steps) {
        rig.lines.clear();
        rig.host.side.answer = step.answer;
        station.Sink().Observed(Driving(170 + at, std::chrono::seconds(at * 5)));
        EXPECT_EQ(rig.lines, step.says) << "step " << at;
        ++at;
    }
    ASSERT_EQ(rig.host.side.sent.size(), std::size(steps));
    const host::OwnBearing& first = rig.host.side.sent[0];
    EXPECT_DOUBLE_EQ(first.observation.bearing.value(), 170) << "the true bearing";
    ASSERT_TRUE(first.course);
    EXPECT_DOUBLE_EQ(first.course->value(), 90);
    EXPECT_DOUBLE_EQ(first.speed, 20);
    EXPECT_TRUE(first.observation.own);
    EXPECT_EQ(rig.session.Log().Size(), std::size(steps)) << "each in the hunt, sent or not";
}

TEST(OwnStation, AHostWithoutALinkedSideSaysOnceWhyNothingGoesOnTheAir)
{
    test::HuntRig rig(false);
    OwnStation station(Doppler(true), "PA9TAR-7", rig.scheduler, rig.session, nullptr,
                       [&rig](const std::string& line) { rig.lines.push_back(line); });
    ASSERT_THAT(rig.lines, ElementsAre(OwnStation::kNoLinkedSide));
    station.Sink().Observed(Driving(170, 0s));
    station.Sink().Observed(Driving(171, 5s));
    EXPECT_THAT(rig.lines, ElementsAre(OwnStation::kNoLinkedSide)) << "once";
    EXPECT_EQ(rig.session.Log().Size(), 2u);
}

} // namespace
} // namespace tarvio
