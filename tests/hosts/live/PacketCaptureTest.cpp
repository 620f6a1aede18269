// The live host's capture: every packet its links deliver (APRS-IS lines as they came, a TNC's
// frames as TNC2 text), duplicates and refused packets included, with its UTC receive time, and
// it reads back byte for byte; a store that fails costs one news line, and the links go on.
// Stand-in link, manual time, the lines in memory.
#include "LiveRig.h"

#include "aprs/Ax25.h"
#include "aprs/Capture.h"
#include "hosts/live/CaptureStore.h"
#include "support/RecordingSink.h"

#include <gmock/gmock.h>

#include <chrono>

namespace tarvio::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// The capture's lines in memory; it fails while failure is set.
class MemoryCapture final : public live::CaptureStore {
public:
    bool Append(std::chrono::system_clock::time_point, std::string_view line, std::string& error) override
    {
        if (!failure.empty()) {
            error = failure;
            return false;
        }
        lines.emplace_back(line);
        return true;
    }
    std::vector<std::string> lines;
    std::string failure;
};

/// The AX.25 bytes of a UI frame from source to APRS via WIDE1-1 (repeated) carrying info.
std::vector<std::uint8_t> Frame(const char* source, std::string_view info)
{
    aprs::UiFrame frame;
    frame.source = *aprs::Callsign::Parse(source);
    frame.destination = *aprs::Callsign::Parse("APRS");
    frame.path[0] = {*aprs::Callsign::Parse("WIDE1-1"), true};
    frame.pathLength = 1;
    frame.info = info;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(aprs::EncodeUiFrame(frame, bytes));
    return bytes;
}

class Capturing : public ::testing::Test {
protected:
    Capturing()
    {
        host::FindLinkedHost(rig.factory)->AdviseLinked(&linked);
        app->Advise(&events);
    }
    std::shared_ptr<MemoryCapture> capture = std::make_shared<MemoryCapture>();
    LiveRig rig{RigSettings(), {StandInLinkSetup()}, capture};
    std::unique_ptr<host::Application> app = rig.factory.CreateApplication();
    LinkedRecorder linked;
    RecordingSink events;
};

TEST_F(Capturing, EveryPacketDeliveredIsCapturedWithItsReceiveTimeAndReadsBackByteForByte)
{
    const std::string df = "DF1FIX>APDF01,TCPIP*,qAC,T2TEST:!5210.00N/00430.00E\\000/000/270/846";
    rig.link->Deliver(df);
    rig.scheduler->Advance(1250ms);
    rig.link->Deliver(df); // a duplicate: the table does not take it, the capture does
    rig.link->Deliver("N0SRC>APRS:!not a position");
    rig.scheduler->Advance(1s);
    rig.link->DeliverFrame(Frame("DF2TNC", "!5211.00N/00431.00E-A\rB <0x41>"));
    rig.link->DeliverFrame(std::vector<std::uint8_t>{0x01, 0x02}); // no UI frame: no TNC2 text
    EXPECT_EQ(events.Count("DataAvailable"), 2) << "the first report and the TNC's";

    EXPECT_THAT(capture->lines,
                ElementsAre("2024-05-16T14:03:00.000Z " + df + "\n", "2024-05-16T14:03:01.250Z " + df + "\n",
                            "2024-05-16T14:03:01.250Z N0SRC>APRS:!not a position\n",
                            "2024-05-16T14:03:02.250Z DF2TNC>APRS,WIDE1-1*:!5211.00N/00431.00E-A<0x0d>B <0x3c>0x41>\n"))
        << "a CR written <0x0d>, and a text <0x41> of the packet itself kept apart from the escapes";

    std::string file;
    for (const std::string& line : capture->lines)
        file += line;
    const aprs::CaptureRead read = aprs::ReadCapture(file);
    ASSERT_EQ(read.packets.size(), 4u);
    EXPECT_EQ(read.badLines, 0u);
    EXPECT_EQ(read.packets[3].packet, "DF2TNC>APRS,WIDE1-1*:!5211.00N/00431.00E-A\rB <0x41>");
    EXPECT_EQ(read.packets[1].time, rig.clock->Now() - 1s);
    EXPECT_THAT(linked.news, IsEmpty());
}

TEST_F(Capturing, AStoreThatFailsCostsOneNewsLineAndTheLinkGoesOn)
{
    capture->failure = "run/capture-2024-05-16.txt: No space left on device";
    for (int i = 0; i < 3; ++i) {
        rig.link->Deliver("DF" + std::to_string(i) + "X>APRS:!5210.00N/00430.00E-full disk");
        rig.scheduler->Advance(1s);
    }
    EXPECT_THAT(linked.news, ElementsAre("Capture not written: run/capture-2024-05-16.txt: No space left on device; "
                                         "Tarvio goes on without it and tries again with each packet"))
        << "once, not for every packet";
    EXPECT_EQ(events.Count("DataAvailable"), 3) << "the packets are taken all the same";
    EXPECT_THAT(capture->lines, IsEmpty());

    capture->failure.clear();
    rig.link->Deliver("DF9X>APRS:!5210.00N/00430.00E-space again");
    EXPECT_THAT(linked.news, ElementsAre(::testing::_, "Capture written again; 3 packets were not written"));
    EXPECT_EQ(capture->lines.size(), 1u);
    rig.link->Deliver("DF8X>APRS:!5210.00N/00430.00E-and on");
    EXPECT_EQ(linked.news.size(), 2u) << "nothing more to say while it works";
    EXPECT_EQ(capture->lines.size(), 2u);
}

} // namespace
} // namespace tarvio::test
