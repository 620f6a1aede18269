#include "aprs/Ax25.h"
#include "aprs/Callsign.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvio::aprs {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct CallCase {
    const char* text;
    bool valid;
    const char* textForm; ///< when valid
    const char* guards;
};

class CallsignParse : public ::testing::TestWithParam<CallCase> {};

TEST_P(CallsignParse, FollowsTheAddressRules)
{
    const CallCase& c = GetParam();
    SCOPED_TRACE(c.guards);
    const std::optional<Callsign> call = Callsign::Parse(c.text);
    ASSERT_EQ(call.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(call->Text(), c.textForm);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CallsignParse, ::testing::Values(
    CallCase{"N0CALL", true, "N0CALL", "six characters, no SSID"},
    CallCase{"DL1ABC-15", true, "DL1ABC-15", "largest SSID"},
    CallCase{"K1A-7", true, "K1A-7", "short call"},
    CallCase{"DL1ABC-0", true, "DL1ABC", "SSID 0 has no text form"},
    CallCase{"DL1ABC-16", false, "", "SSID beyond 15"},
    CallCase{"DL1ABC-01", false, "", "leading zero in the SSID"},
    CallCase{"DL1ABC-", false, "", "dash without SSID"},
    CallCase{"DL1ABC-1X", false, "", "SSID not a number"},
    CallCase{"dl1abc", false, "", "lower case"},
    CallCase{"DL1ABCD", false, "", "seven characters"},
    CallCase{"", false, "", "empty"},
    CallCase{"-1", false, "", "SSID without call"},
    CallCase{"DL1 AB", false, "", "blank inside"}));

/// DST APRS, SRC N0CALL-9, digipeater WIDE1-1: the bytes an encoder must write (H bit clear).
const Bytes kFrame = {
    0x82, 0xA0, 0xA4, 0xA6, 0x40, 0x40, 0xE0,       // APRS, C bit set
    0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0x72,       // N0CALL-9
    0xAE, 0x92, 0x88, 0x8A, 0x62, 0x40, 0x63,       // WIDE1-1, last address
    0x03, 0xF0, '>', 'h', 'i'};

TEST(UiFrame, EncodesTheAddressBytesOfTheStandard)
{
    UiFrame frame;
    frame.destination = *Callsign::Parse("APRS");
    frame.source = *Callsign::Parse("N0CALL-9");
    frame.path[0] = Digipeater{*Callsign::Parse("WIDE1-1"), false};
    frame.pathLength = 1;
    frame.info = ">hi";
    Bytes out;
    ASSERT_TRUE(EncodeUiFrame(frame, out).Ok());
    EXPECT_EQ(out, kFrame);
}

TEST(UiFrame, DecodesAddressesHBitsAndIgnoresCBits)
{
    Bytes bytes = kFrame;
    bytes[6] = 0x60;  // destination C bit clear
    bytes[13] = 0xF2; // source C bit set
    bytes[20] = 0xE3; // WIDE1-1 has repeated
    const UiFrameDecode decoded = DecodeUiFrame(bytes);
    ASSERT_TRUE(decoded.frame) << decoded.reason;
    EXPECT_EQ(decoded.frame->destination.Text(), "APRS");
    EXPECT_EQ(decoded.frame->source.Text(), "N0CALL-9");
    ASSERT_EQ(decoded.frame->pathLength, 1);
    EXPECT_EQ(decoded.frame->path[0].call.Text(), "WIDE1-1");
    EXPECT_TRUE(decoded.frame->path[0].repeated);
    EXPECT_EQ(decoded.frame->info, ">hi");
}

TEST(UiFrame, RoundTripsEightDigipeatersAndTheLongestInfo)
{
    UiFrame frame;
    frame.destination = *Callsign::Parse("APZTAR");
    frame.source = *Callsign::Parse("DL1ABC-15");
    for (int i = 0; i < 8; ++i)
        frame.path[static_cast<std::size_t>(i)] = Digipeater{*Callsign::FromParts("DIGI" + std::to_string(i), i), i < 3};
    frame.pathLength = 8;
    const std::string info(256, 'x');
    frame.info = info;
    Bytes out;
    ASSERT_TRUE(EncodeUiFrame(frame, out).Ok());
    const UiFrameDecode decoded = DecodeUiFrame(out);
    ASSERT_TRUE(decoded.frame) << decoded.reason;
    EXPECT_EQ(decoded.frame->source, frame.source);
    ASSERT_EQ(decoded.frame->pathLength, 8);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(decoded.frame->path[i].call, frame.path[i].call);
        EXPECT_EQ(decoded.frame->path[i].repeated, i < 3);
    }
    EXPECT_EQ(decoded.frame->info, info);
}

struct BadFrame {
    Bytes bytes;
    const char* guards;
};

Bytes With(std::size_t at, std::uint8_t value)
{
    Bytes bytes = kFrame;
    bytes[at] = value;
    return bytes;
}

Bytes NineDigipeaters()
{
    Bytes bytes(kFrame.begin(), kFrame.begin() + 14);
    for (int i = 0; i < 9; ++i)
        bytes.insert(bytes.end(), {0xAE, 0x92, 0x88, 0x8A, 0x62, 0x40, 0x62});
    bytes.back() |= 0x01;
    bytes.insert(bytes.end(), {0x03, 0xF0, 'x'});
    return bytes;
}

class UiFrameRejects : public ::testing::TestWithParam<BadFrame> {};

TEST_P(UiFrameRejects, MalformedBytes)
{
    SCOPED_TRACE(GetParam().guards);
    const UiFrameDecode decoded = DecodeUiFrame(GetParam().bytes);
    EXPECT_FALSE(decoded.frame);
    EXPECT_FALSE(decoded.reason.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UiFrameRejects, ::testing::Values(
    BadFrame{With(0, 'a' << 1), "lower-case letter in an address"},
    BadFrame{With(5, 'X' << 1), "character after the padding"},
    BadFrame{With(0, 0x40), "address starting with a blank"},
    BadFrame{With(1, 0xA1), "extension bit inside the call"},
    BadFrame{With(0, '-' << 1), "punctuation in an address"},
    BadFrame{With(6, 0xE1), "address field ends after the destination"},
    BadFrame{With(20, 0x62), "address field never ends"},
    BadFrame{With(21, 0x13), "not a UI frame (poll bit)"},
    BadFrame{With(22, 0xCF), "PID other than F0"},
    BadFrame{Bytes(kFrame.begin(), kFrame.end() - 3), "no information field"},
    BadFrame{Bytes(kFrame.begin(), kFrame.begin() + 10), "address cut short"},
    BadFrame{Bytes{}, "empty frame"},
    BadFrame{NineDigipeaters(), "nine digipeaters"},
    BadFrame{[] { Bytes b = kFrame; b.insert(b.end(), 254, 'x'); return b; }(), "257 bytes of information"}));

TEST(UiFrame, EncoderRefusesWhatIsNoValidFrame)
{
    UiFrame frame;
    frame.destination = *Callsign::Parse("APZTAR");
    frame.info = "x";
    Bytes out;
    EXPECT_FALSE(EncodeUiFrame(frame, out).Ok()) << "empty source";
    frame.source = *Callsign::Parse("DL1ABC");
    frame.info = "";
    EXPECT_FALSE(EncodeUiFrame(frame, out).Ok()) << "empty information field";
    const std::string tooLong(257, 'x');
    frame.info = tooLong;
    EXPECT_FALSE(EncodeUiFrame(frame, out).Ok()) << "257 bytes";
    frame.info = "x";
    frame.pathLength = 1;
    EXPECT_FALSE(EncodeUiFrame(frame, out).Ok()) << "empty digipeater";
    EXPECT_TRUE(out.empty()) << "a refused frame writes nothing";
}

} // namespace
} // namespace tarvio::aprs
