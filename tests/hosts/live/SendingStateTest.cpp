// What the live host says of its sending, beside the host interface: it refuses an object that
// no link can carry (and says why, in its news, its message and on its map), shows whether it
// sends and each link's state in permanent fields, and reads MyCall in upper case.
#include "LiveRig.h"

#include "app/hostsetup/HostSettings.h"
#include "hosts/live/LiveSettings.h"

#include <gmock/gmock.h>

#include <map>

namespace tarvio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

live::LiveSettings WithMyCall(const std::string& call)
{
    live::LiveSettings settings = RigSettings();
    settings.myCall = call;
    return settings;
}

/// The labels of the objects on the live host's map.
std::vector<std::string> ObjectLabels(const live::LiveHost& host)
{
    std::vector<std::string> labels;
    host.ForEachObject([&](const mapscene::ScenePoint& point) { labels.emplace_back(point.label); });
    return labels;
}

const StandInLinkSetup kTnc{"TNC 127.0.0.1:8001", true, "TNC"};
const StandInLinkSetup kAprsIs{"APRS-IS rotate.aprs2.net:14580", true, "APRS-IS"};
const StandInLinkSetup kAprsIsReceiving{"APRS-IS rotate.aprs2.net:14580", false, "APRS-IS"};

TEST(SendingState, AnObjectThatNoLinkCanCarryIsRefusedAndSaidSoEverywhere)
{
    struct Row {
        const char* guards;
        std::string myCall;
        std::vector<StandInLinkSetup> links;
        bool tncDown;        ///< the first link is down when the object is created
        std::int16_t result; ///< CreateObject's
        std::string sending; ///< the sending field
        std::string news;    ///< the line for the program's log; empty: none
    };
    const Row rows[] = {
        {"the default MyCall", "N0CALL", {kTnc}, false, -1, "Receive only: MyCall is N0CALL",
         "RDFFIX0 not sent: MyCall is N0CALL"},
        {"a placeholder with an SSID", "NOCALL-7", {kTnc}, false, -1, "Receive only: MyCall is NOCALL-7",
         "RDFFIX0 not sent: MyCall is NOCALL-7"},
        {"no call-sign at all", "DL1ABCD", {kTnc}, false, -1, "Receive only: MyCall \"DL1ABCD\" is no call-sign",
         "RDFFIX0 not sent: MyCall \"DL1ABCD\" is no call-sign"},
        {"APRS-IS without a passcode, the README's example, used to answer 0 and send nothing", "PA9TAR-7",
         {kAprsIsReceiving}, false, -1, "Receive only: no passcode for APRS-IS",
         "RDFFIX0 not sent: no passcode for APRS-IS"},
        {"both links carry it", "PA9TAR-7", {kTnc, kAprsIs}, false, 0, "Sending as PA9TAR-7 via TNC and APRS-IS", ""},
        {"the TNC carries it, APRS-IS only receives", "PA9TAR-7", {kTnc, kAprsIsReceiving}, false, 0,
         "Sending as PA9TAR-7 via TNC", ""},
        {"a link that is merely down takes it: it waits", "PA9TAR-7", {kTnc}, true, 0, "Sending as PA9TAR-7 via TNC", ""},
    };
    for (const Row& row : rows) {
        LiveRig rig(WithMyCall(row.myCall), row.links);
        LinkedRecorder linked;
        rig.Host().AdviseLinked(&linked);
        auto app = rig.factory.CreateApplication();
        if (row.tncDown)
            rig.link->SetUp(false);
        EXPECT_EQ(rig.Host().SendingState(), row.sending) << row.guards;
        ASSERT_FALSE(rig.display->fields.empty()) << row.guards;
        EXPECT_EQ(rig.display->fields.back().text, row.sending) << row.guards << ": a permanent field";

        EXPECT_EQ(app->CreateObject(FixRecord("RDFFIX0", 48.1f, 11.55f)), row.result) << row.guards;
        if (row.result == 0) {
            EXPECT_THAT(linked.news, IsEmpty()) << row.guards;
            EXPECT_THAT(ObjectLabels(rig.Host()), ElementsAre("RDFFIX0")) << row.guards;
            continue;
        }
        EXPECT_THAT(linked.news, ElementsAre(row.news)) << row.guards;
        ASSERT_FALSE(rig.display->status.empty()) << row.guards;
        EXPECT_EQ(rig.display->status.back(), row.news) << row.guards << ": the map window's message";
        EXPECT_THAT(ObjectLabels(rig.Host()), ElementsAre("RDFFIX0 (not sent)")) << row.guards << ": marked on the map";
        EXPECT_THAT(app->GetObjectList(), ElementsAre("")) << row.guards << ": nothing of ours on the air";
        rig.scheduler->Advance(std::chrono::minutes(20));
        for (const StandInLink* link : rig.links)
            EXPECT_THAT(link->sent, IsEmpty()) << row.guards;

        // The program withdraws it at its next plot: the mark and the message go with it.
        app->RemoveObject("RDFFIX0", true);
        EXPECT_THAT(ObjectLabels(rig.Host()), IsEmpty()) << row.guards;
        EXPECT_EQ(rig.display->status.back(), "") << row.guards;
    }
}

TEST(SendingState, EachLinkHasAFieldWithItsStateNowAndEveryChangeReachesTheProgram)
{
    LiveRig rig(WithMyCall("PA9TAR-7"), {kTnc, kAprsIs});
    LinkedRecorder linked;
    rig.Host().AdviseLinked(&linked);
    auto app = rig.factory.CreateApplication();
    EXPECT_THAT(rig.display->FieldTexts(),
                ElementsAre("TNC connecting", "APRS-IS connecting", "Sending as PA9TAR-7 via TNC and APRS-IS"));

    rig.links[0]->Say("TNC 127.0.0.1:8001 not connected: Connection refused; retrying");
    rig.links[1]->Say("APRS-IS rotate.aprs2.net:14580 connected");
    rig.links[1]->Say("APRS-IS rotate.aprs2.net:14580: PA9TAR-7 verified, server T2TEST");
    // Half a second later the next state of one link no longer overwrites another's.
    rig.scheduler->Advance(std::chrono::milliseconds(500));
    rig.links[0]->Say("TNC 127.0.0.1:8001 connected");
    EXPECT_THAT(rig.display->FieldTexts(), ElementsAre("TNC connected", "APRS-IS: PA9TAR-7 verified, server T2TEST",
                                                       "Sending as PA9TAR-7 via TNC and APRS-IS"));
    EXPECT_THAT(rig.display->fields[0].detail, ::testing::StartsWith("TNC 127.0.0.1:8001 connected\n"))
        << "whole in the tooltip";
    EXPECT_THAT(linked.links, ElementsAre("TNC 127.0.0.1:8001 not connected: Connection refused; retrying",
                                          "APRS-IS rotate.aprs2.net:14580 connected",
                                          "APRS-IS rotate.aprs2.net:14580: PA9TAR-7 verified, server T2TEST",
                                          "TNC 127.0.0.1:8001 connected"));
    EXPECT_THAT(rig.display->status, IsEmpty()) << "no link state in the message field";
}

TEST(SendingState, MyCallIsReadInUpperCase)
{
    const std::map<std::string, std::string> keys = {
        {"Link", "kiss"},
        {"TncAddress", "127.0.0.1"}, {"TncPort", "8001"},         {"AprsIsAddress", "rotate.aprs2.net"},
        {"AprsIsPort", "14580"},     {"AprsIsPasscode", "12345"}, {"AprsIsFilter", ""},
        {"MyCall", "pa9tar-7"},      {"Path", "WIDE1-1,WIDE2-1"}, {"StationExpiryMinutes", "30"},
        {"WithdrawWithoutSolution", "true"}};
    settings::SectionTexts texts;
    for (const auto& key : HostSettingKeys())
        texts.Add(key.key, keys.contains(std::string(key.key)) ? keys.at(std::string(key.key)) : std::string(key.defaultValue));
    live::LiveSettings settings = ReadHostSettings(texts).live;
    settings.version = "1.0.0";
    EXPECT_EQ(settings.myCall, "PA9TAR-7") << "on the air and in the APRS-IS login alike";
    EXPECT_TRUE(settings.withdrawWithoutSolution);

    LiveRig rig(settings);
    auto app = rig.factory.CreateApplication();
    EXPECT_EQ(app->CreateObject(FixRecord("RDFFIX0", 48.1f, 11.55f)), 0);
    ASSERT_EQ(rig.link->sent.size(), 1u);
    EXPECT_THAT(rig.link->sent[0], ::testing::StartsWith("PA9TAR-7>APZTAR,WIDE1-1,WIDE2-1:;RDFFIX0  *"));
}

} // namespace
} // namespace tarvio::test
