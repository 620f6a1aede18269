// Our own bearings on the air as APRS DF reports, through the linked side (SendBearing):
// the report's text for a fixed and a mobile observation, at most one per interval on each
// link with the latest waiting, refusals under the rules of our objects, and links that are
// down. Stand-in links, manual time.
#include "LiveRig.h"

#include "aprs/AprsPacket.h"
#include "aprs/Tnc2.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <optional>

namespace tarvio::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kDfHeader = "N0TEST>APZTAR,WIDE1-1,WIDE2-1:";

/// Our bearing from 48.13 N, 11.55 E: true bearing, sigma; with a course (degrees) we drive at
/// 15 m/s (29 knots).
host::OwnBearing Bearing(double bearing, double sigma = 4, std::optional<double> course = std::nullopt,
                         double latitude = 48.13)
{
    host::OwnBearing own;
    own.observation.position = geo::GeoPoint::FromDegrees(geo::Degrees(latitude), geo::Degrees(11.55));
    own.observation.bearing = geo::Degrees(bearing);
    own.observation.sigma = geo::Degrees(sigma);
    if (course) {
        own.course = geo::Degrees(*course);
        own.speed = 15;
        own.observation.motion = observation::Motion::Mobile;
    }
    return own;
}

class BearingSending : public ::testing::Test {
protected:
    explicit BearingSending(const live::LiveSettings& settings = RigSettings(),
                            std::vector<StandInLinkSetup> setups = {StandInLinkSetup()})
        : rig(settings, std::move(setups))
    {
        app = rig.factory.CreateApplication();
        linked = host::FindLinkedHost(rig.factory);
    }

    /// What went out on link i since the last call.
    std::vector<std::string> Sent(std::size_t i = 0) { return std::exchange(rig.links[i]->sent, {}); }

    LiveRig rig;
    std::unique_ptr<host::Application> app;
    host::LinkedHost* linked = nullptr;
};

TEST_F(BearingSending, AFixedAndAMobileObservationGoOutAsDfReportsThatReadBackToTheirTrueBearing)
{
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->SendBearing(Bearing(185, 2)), "");
    EXPECT_THAT(Sent(), ElementsAre(std::string(kDfHeader) + "!4807.80N/01133.00E\\000/000/185/846"))
        << "fixed: 000/000 and the true bearing, N 8, R 4 (16 miles), Q 6 (sigma 2)";
    rig.scheduler->Advance(5s);
    EXPECT_EQ(linked->SendBearing(Bearing(185, 4, 90)), "");
    const std::vector<std::string> sent = Sent();
    ASSERT_THAT(sent, ElementsAre(std::string(kDfHeader) + "!4807.80N/01133.00E\\090/029/095/845"))
        << "mobile: course 090, 29 knots, the bearing relative to the course, Q 5 (sigma 4)";

    // What another station's receiver reads from it: the true bearing again.
    const aprs::Tnc2Decode parsed = aprs::ParseTnc2(sent[0]);
    ASSERT_TRUE(parsed.packet);
    const aprs::DecodeResult decoded = aprs::DecodeAprs(*parsed.packet);
    ASSERT_TRUE(decoded.packet.df);
    EXPECT_EQ(decoded.packet.df->TrueBearing(), 185);
}

TEST_F(BearingSending, AtMostOneReportPerIntervalGoesOutAndTheLatestWaits)
{
    // The interval is 5 s (DfMinSeconds' default).
    EXPECT_EQ(linked->SendBearing(Bearing(10)), "");
    EXPECT_EQ(Sent().size(), 1u) << "the first goes at once";
    rig.scheduler->Advance(1s);
    EXPECT_EQ(linked->SendBearing(Bearing(11)), "") << "waits: no refusal";
    rig.scheduler->Advance(2s);
    EXPECT_EQ(linked->SendBearing(Bearing(12)), "");
    EXPECT_THAT(Sent(), IsEmpty()) << "held back within the interval";
    EXPECT_EQ(rig.Host().DfReports().Waiting(*rig.link), "!4807.80N/01133.00E\\000/000/012/845");
    rig.scheduler->Advance(1999ms);
    EXPECT_THAT(Sent(), IsEmpty());
    rig.scheduler->Advance(1ms);
    EXPECT_THAT(Sent(), ElementsAre(std::string(kDfHeader) + "!4807.80N/01133.00E\\000/000/012/845"))
        << "5 s after the last: only the latest of those that waited";
    rig.scheduler->Advance(60s);
    EXPECT_THAT(Sent(), IsEmpty()) << "DF reports are not repeated";
    EXPECT_EQ(linked->SendBearing(Bearing(13)), "");
    EXPECT_EQ(Sent().size(), 1u) << "long after the last: at once";
    EXPECT_EQ(rig.scheduler->Pending(), 0u);
}

TEST_F(BearingSending, ALinkThatIsDownGetsTheLatestWhenItIsUpAgain)
{
    rig.link->SetUp(false);
    EXPECT_EQ(linked->SendBearing(Bearing(20)), "") << "waits for the link";
    rig.scheduler->Advance(10s);
    EXPECT_EQ(linked->SendBearing(Bearing(21)), "");
    rig.scheduler->Advance(10s);
    EXPECT_THAT(Sent(), IsEmpty());
    rig.link->SetUp(true);
    EXPECT_THAT(Sent(), ElementsAre(std::string(kDfHeader) + "!4807.80N/01133.00E\\000/000/021/845"))
        << "the latest, once";
    rig.scheduler->Advance(2s);
    EXPECT_EQ(linked->SendBearing(Bearing(22)), "");
    EXPECT_THAT(Sent(), IsEmpty()) << "the interval counts from the report sent when the link came up";
    rig.scheduler->Advance(3s);
    EXPECT_EQ(Sent().size(), 1u);
}

class BearingSendingOnTwoLinks : public BearingSending {
protected:
    BearingSendingOnTwoLinks()
        : BearingSending(RigSettings(), {{"TNC 127.0.0.1:8001", true, "TNC"}, {"APRS-IS x:14580", true, "APRS-IS"}})
    {
    }
};

TEST_F(BearingSendingOnTwoLinks, EachLinkKeepsItsOwnRateAndWaitsForItself)
{
    rig.links[1]->SetUp(false);
    EXPECT_EQ(linked->SendBearing(Bearing(30)), "");
    EXPECT_EQ(Sent(0).size(), 1u);
    EXPECT_THAT(Sent(1), IsEmpty());
    rig.scheduler->Advance(3s);
    rig.links[1]->SetUp(true);
    EXPECT_THAT(Sent(1), ElementsAre(::testing::EndsWith("/030/845"))) << "APRS-IS gets it when it is up";
    EXPECT_THAT(Sent(0), IsEmpty()) << "the TNC sent it already";
}

TEST(BearingSendingRefused, NothingGoesOnTheAirThatAnObjectCouldNotCarryOrThatIsNoReport)
{
    struct Row {
        const char* guards;
        std::string myCall;
        StandInLinkSetup link;
        host::OwnBearing bearing;
        std::string refusal;
    };
    const Row rows[] = {
        {"the default MyCall", "N0CALL", StandInLinkSetup(), Bearing(40), "MyCall is N0CALL"},
        {"no call-sign", "DL1ABCD", StandInLinkSetup(), Bearing(40), "MyCall \"DL1ABCD\" is no call-sign"},
        {"APRS-IS without a passcode carries nothing of ours", "PA9TAR-7", {"APRS-IS x:14580", false, "APRS-IS"},
         Bearing(40), "no passcode for APRS-IS"},
        {"a position off the globe", "PA9TAR-7", StandInLinkSetup(), Bearing(40, 4, std::nullopt, 91),
         "the DF station's position lies outside the globe"},
        {"a bearing that is no number", "PA9TAR-7", StandInLinkSetup(), Bearing(std::nan("")),
         "the DF report's bearing is not a number"},
    };
    for (const Row& row : rows) {
        live::LiveSettings settings = RigSettings();
        settings.myCall = row.myCall;
        LiveRig rig(settings, {row.link});
        auto app = rig.factory.CreateApplication();
        EXPECT_EQ(host::FindLinkedHost(rig.factory)->SendBearing(row.bearing), row.refusal) << row.guards;
        rig.scheduler->Advance(60s);
        rig.link->SetUp(true);
        EXPECT_THAT(rig.link->sent, IsEmpty()) << row.guards;
        EXPECT_EQ(rig.Host().DfReports().Waiting(*rig.link), std::nullopt) << row.guards << ": nothing waits";
    }
}

} // namespace
} // namespace tarvio::test
