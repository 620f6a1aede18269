#include "core/GeneralNumber.h"
#include "core/HalfEven.h"
#include "core/NumericValue.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tarvio {
namespace {

struct NumericCase {
    const char* text;
    double value;
    const char* guards;
};

TEST(NumericValue, ReadsTheLeadingNumber)
{
    const NumericCase cases[] = {
        {"", 0, "empty text"},
        {"abc", 0, "no leading number"},
        {"-", 0, "a sign alone"},
        {".", 0, "a point alone"},
        {"12", 12, "plain digits"},
        {"+4", 4, "plus sign"},
        {"\t-3.5", -3.5, "tab before the sign"},
        {" 1 2 ", 12, "blanks inside the number are ignored"},
        {"1\n5", 15, "line feeds inside the number are ignored"},
        {"- 4", -4, "blank between sign and digits"},
        {"1.2.3", 1.2, "a second point ends the number"},
        {"1,5", 1, "a comma is never a decimal point"},
        {".5", 0.5, "no digit before the point"},
        {"5.", 5, "no digit after the point"},
        {"12abc", 12, "stops at the first other character"},
        {"1e3", 1000, "exponent"},
        {"1E-2", 0.01, "negative exponent, capital E"},
        {"1 e 2", 100, "blanks inside the exponent"},
        {"2e", 2, "exponent letter without digits is not part of the number"},
        {"2e+", 2, "exponent sign without digits"},
        {"0x10", 0, "no hexadecimal"},
        {"\r5", 0, "a carriage return is not ignored"},
        {"2.5", 2.5, "halves stay halves"},
        {"-0.5", -0.5, "negative fraction"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text << ": " << c.guards;
}

TEST(NumericValue, NumbersBeyondADoubleGiveInfinityOrZero)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::string digits400(400, '6');
    const std::string zeros400(400, '0');
    const struct {
        std::string text;
        double value;
        const char* guards;
    } cases[] = {
        {"1e999", infinity, "a huge exponent"},
        {"-1e999", -infinity, "a huge exponent, negative"},
        {"1e-999", 0.0, "a tiny exponent"},
        {digits400, infinity, "400 digits"},
        {"-" + digits400, -infinity, "400 digits, negative"},
        {digits400 + "E-0", infinity, "400 digits and a zero exponent with a minus sign"},
        {digits400 + "e-50", infinity, "400 digits and a negative exponent that leaves them huge"},
        {"1" + zeros400 + "e-100", 1e300, "400 digits brought into range by the exponent"},
        {"0." + zeros400 + "1", 0.0, "400 zeros after the point"},
        {"0." + zeros400 + "1e+5", 0.0, "400 zeros after the point and a positive exponent that leaves them tiny"},
        {"-0." + zeros400 + "1e+5", -0.0, "tiny and negative"},
        {"0." + zeros400 + "1e+390", 1e-11, "400 zeros brought into range by the exponent"},
        {"1e99999999999999999999", infinity, "an exponent beyond every integer"},
    };
    for (const auto& c : cases) {
        const double value = NumericValue(c.text);
        EXPECT_EQ(value, c.value) << c.guards;
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.guards;
    }
}

TEST(NumericValue, IgnoresTheCommaLocale)
{
    test::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "the tests' German locale is missing";
    EXPECT_DOUBLE_EQ(NumericValue("2.5"), 2.5);
    EXPECT_EQ(GeneralNumber(2.5, 15), "2.5");
}

TEST(HalfEven, RoundsHalvesToEven)
{
    const struct {
        double in;
        double out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4, 2}, {2.6, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(HalfEven, Int16RangeIsExplicit)
{
    EXPECT_EQ(ToInt16(32767.4), 32767);
    EXPECT_EQ(ToInt16(32767.5), std::nullopt) << "rounds to 32768, just outside";
    EXPECT_EQ(ToInt16(-32768.5), -32768) << "rounds to the even -32768, just inside";
    EXPECT_EQ(ToInt16(-32769), std::nullopt);
    EXPECT_EQ(ToInt16(std::nan("")), std::nullopt);
    EXPECT_EQ(ToInt16Clamped(1e9), 32767);
    EXPECT_EQ(ToInt16Clamped(-1e9), -32768);
    EXPECT_EQ(ToInt16Clamped(721.11), 721);
}

TEST(GeneralNumber, WritesTheShortestGeneralForm)
{
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1, 15, "1"},           {10, 15, "10"},     {200, 15, "200"},   {2.5, 15, "2.5"},
        {0.25, 15, "0.25"},     {-2, 7, "-2"},      {1.5, 7, "1.5"},    {0.1f, 7, "0.1"},
        {1234567, 7, "1234567"}, {12345678, 7, "1.234568E+07"},     {0.00001, 7, "1E-05"},
        {0.0001, 7, "0.0001"},  {0, 7, "0"},        {-0.0, 7, "0"},     {3.14159274, 7, "3.141593"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralNumber(c.value, c.digits), c.text) << c.value;
    EXPECT_EQ(GeneralNumber(1.5, 7, ','), "1,5");
}

} // namespace
} // namespace tarvio
