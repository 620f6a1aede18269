#include "aprs/Tnc2.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvio::aprs {
namespace {

TEST(Tnc2Parse, SplitsAnAprsIsLineAndKeepsThePath)
{
    const Tnc2Decode parsed = ParseTnc2("DB1XYZ-9>APDR16,WIDE1-1*,qAR,DB0XYZ:=4903.50N/07201.75W>a:b\r\n");
    ASSERT_TRUE(parsed.packet) << parsed.reason;
    EXPECT_EQ(parsed.packet->source, "DB1XYZ-9");
    EXPECT_EQ(parsed.packet->destination, "APDR16");
    EXPECT_EQ(parsed.packet->path, "WIDE1-1*,qAR,DB0XYZ");
    EXPECT_EQ(parsed.packet->info, "=4903.50N/07201.75W>a:b") << "info ends before CR LF and may hold ':'";
}

struct LineCase {
    const char* line;
    bool packet;
    const char* guards;
};

class Tnc2Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Tnc2Lines, LenientAboutCallsStrictAboutStructure)
{
    SCOPED_TRACE(GetParam().guards);
    const Tnc2Decode parsed = ParseTnc2(GetParam().line);
    EXPECT_EQ(parsed.packet.has_value(), GetParam().packet) << parsed.reason;
    if (!parsed.packet) {
        EXPECT_FALSE(parsed.reason.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Tnc2Lines, ::testing::Values(
    LineCase{"dl1abc-99>APRS:>hi", true, "source breaking AX.25 rules (lower case, SSID 99)"},
    LineCase{"VERYLONGNAME>APRS,TCPIP*,qAC,T2TEST:>hi", true, "source longer than 6 characters"},
    LineCase{"A>B:x", true, "shortest packet"},
    LineCase{"A>B:\x01\xff", true, "binary info"},
    LineCase{"# logresp DL1ABC unverified, server T2TEST", false, "server line"},
    LineCase{"A>B", false, "no info"},
    LineCase{"A>B:", false, "empty info"},
    LineCase{"A>B:\r\n", false, "only a line end after the colon"},
    LineCase{"AB:x", false, "no '>'"},
    LineCase{">B:x", false, "empty source"},
    LineCase{"A>:x", false, "empty destination"},
    LineCase{"A>B,,C:x", false, "empty path element"},
    LineCase{"A>B,C,:x", false, "path ending in a comma"},
    LineCase{"A B>C:x", false, "blank in the source"},
    LineCase{"A>B,WI\x01" "DE:x", false, "control character in the path"},
    LineCase{"ABCDEFGHIJKLMNOPQ>B:x", false, "source beyond 16 characters"},
    LineCase{"", false, "empty line"}));

TEST(Tnc2Format, MarksTheLastRepeatedDigipeater)
{
    UiFrame frame;
    frame.destination = *Callsign::Parse("APZTAR");
    frame.source = *Callsign::Parse("DL1ABC-9");
    frame.path[0] = Digipeater{*Callsign::Parse("DB0AAA"), true};
    frame.path[1] = Digipeater{*Callsign::Parse("WIDE1"), true};
    frame.path[2] = Digipeater{*Callsign::Parse("WIDE2-1"), false};
    frame.pathLength = 3;
    frame.info = "!4903.50N/07201.75W-";
    EXPECT_EQ(FormatTnc2(frame), "DL1ABC-9>APZTAR,DB0AAA,WIDE1*,WIDE2-1:!4903.50N/07201.75W-");
    frame.pathLength = 0;
    EXPECT_EQ(FormatTnc2(frame), "DL1ABC-9>APZTAR:!4903.50N/07201.75W-");
}

TEST(ControlsVisible, ShowsControlBytesAndKeepsTheRest)
{
    EXPECT_EQ(MakeControlsVisible(std::string("a\x07" "b\r\n\x7F" "\xC3\xA4<", 9)), "a<0x07>b<0x0D><0x0A><0x7F>\xC3\xA4<");
    EXPECT_EQ(MakeControlsVisible(std::string("\0x", 2)), "<0x00>x");
}

} // namespace
} // namespace tarvio::aprs
