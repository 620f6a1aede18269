#include "common/StatusLog.h"

#include <gtest/gtest.h>

namespace tarvio {
namespace {

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

/// A log of `count` characters running through the alphabet, so that a cut one character off shows.
std::string NumberedLog(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += static_cast<char>('a' + i % 26);
    return out;
}

TEST(StatusLog, CountsCharactersNotBytes)
{
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("abc"), 3u);
    EXPECT_EQ(CharacterCount("\xc3\xa9t\xc3\xa9"), 3u);        // été: two 2-byte characters
    EXPECT_EQ(CharacterCount("\xe2\x82\xac\xf0\x9f\x93\xa1"), 2u); // euro sign and a 4-byte emoji
}

TEST(StatusLog, LastCharactersNeverSplitsACharacter)
{
    EXPECT_EQ(LastCharacters("abcdef", 2), "ef");
    EXPECT_EQ(LastCharacters("ab", 5), "ab");
    EXPECT_EQ(LastCharacters("abc", 0), "");
    EXPECT_EQ(LastCharacters("x\xe2\x82\xacy\xe2\x82\xac", 3), "\xe2\x82\xacy\xe2\x82\xac");
}

TEST(StatusLog, AppendsAtTheEnd)
{
    MemoryTextBox box("first\r\n");
    AppendStatus(box, "second\r\n");
    AppendStatus(box, "third");
    EXPECT_EQ(box.Text(), "first\r\nsecond\r\nthird");
}

TEST(StatusLog, ALogOfExactly15000CharactersIsNotCut)
{
    const std::string log = NumberedLog(15000);
    MemoryTextBox box(log);
    AppendStatus(box, "new\r\n");
    EXPECT_EQ(box.Text(), log + "new\r\n");
}

TEST(StatusLog, ALogOf15001CharactersKeepsItsLast10000BeforeTheNewText)
{
    const std::string log = NumberedLog(15001);
    MemoryTextBox box(log);
    AppendStatus(box, "new\r\n");
    EXPECT_EQ(box.Text(), log.substr(5001) + "new\r\n");
    // The cut log grows again until it passes the limit once more.
    AppendStatus(box, "more");
    EXPECT_EQ(box.Text(), log.substr(5001) + "new\r\nmore");
}

TEST(StatusLog, TheLimitCountsCharactersOfMultiByteText)
{
    // 15000 two-byte characters are 30000 bytes, but only 15000 characters: no cut.
    const std::string exact = Repeat("\xc3\xa9", 15000);
    MemoryTextBox notCut(exact);
    AppendStatus(notCut, "x");
    EXPECT_EQ(notCut.Text(), exact + "x");

    // 15001 three-byte characters: cut to the last 10000 whole characters.
    MemoryTextBox cut(Repeat("\xe2\x82\xac", 15001));
    AppendStatus(cut, "x");
    EXPECT_EQ(cut.Text(), Repeat("\xe2\x82\xac", 10000) + "x");
}

TEST(StatusLog, CutKeepsMixedCharactersWhole)
{
    // Characters of one to four bytes in turn; the cut must start on a character.
    const std::string pieces[] = {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x93\xa1"};
    std::string log;
    for (std::size_t i = 0; i < 15001; ++i)
        log += pieces[i % 4];
    std::string kept;
    for (std::size_t i = 5001; i < 15001; ++i)
        kept += pieces[i % 4];
    MemoryTextBox box(log);
    AppendStatus(box, "\r\n");
    EXPECT_EQ(box.Text(), kept + "\r\n");
    EXPECT_EQ(CharacterCount(box.Text()), 10002u);
}

struct BeaconCase {
    const char* text;
    float value1;
    float value2;
    char separator;
    const char* line;
    const char* guards;
};

TEST(StatusLog, NotifyBeaconLineWritesSinglesInTheGeneralNumberFormat)
{
    const BeaconCase cases[] = {
        {"N0CALL-9", 1.5f, -2.0f, '.', "NotifyBeacon(N0CALL-9, 1.5, -2)\r\n", "plain values, no leading blank"},
        {"N0CALL-9", 1.5f, -2.25f, ',', "NotifyBeacon(N0CALL-9, 1,5, -2,25)\r\n", "the user's decimal comma"},
        {"", 0.0f, 0.1f, '.', "NotifyBeacon(, 0, 0.1)\r\n", "a single's 0.1 shows seven digits at most"},
        {"X", 1234567.0f, 123456789.0f, '.', "NotifyBeacon(X, 1234567, 1.234568E+08)\r\n",
         "seven digits, then exponent form"},
        {"X", 3127.5f, 0.00001f, '.', "NotifyBeacon(X, 3127.5, 1E-05)\r\n", "small values in exponent form"},
        {"a, b", 1.0f / 3.0f, 2.0f / 3.0f, '.', "NotifyBeacon(a, b, 0.3333333, 0.6666667)\r\n",
         "thirds rounded to seven significant digits; text as sent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotifyBeaconLine(c.text, c.value1, c.value2, c.separator), c.line) << c.guards;
}

} // namespace
} // namespace tarvio
