#include "FormatCoordinate.h"

#include <cmath>
#include <cstdint>

namespace tarvio {

namespace {

/// Appends value in decimal with at least minDigits digits (leading zeros).
void AppendPadded(std::string& out, std::int64_t value, int minDigits)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < minDigits; ++i)
        out += '0';
    while (n > 0)
        out += digits[--n];
}

} // namespace

std::string FormatCoordinate(float value, bool isLongitude)
{
    const float absolute = std::fabs(value);
    if (!(absolute < 1e12f)) // not finite, or far beyond any coordinate
        return "N/A";
    // Whole degrees from the exact quotient, so that the minutes never come out negative.
    std::int64_t degrees = static_cast<std::int64_t>(std::floor(static_cast<double>(absolute) / 60.0));
    const float minutes = static_cast<float>(static_cast<double>(absolute) - 60.0 * static_cast<double>(degrees));

    // Hundredths of a minute, halves away from zero; the product is exact in double precision.
    std::int64_t hundredths = static_cast<std::int64_t>(std::round(static_cast<double>(minutes) * 100.0));
    if (hundredths >= 6000) { // 59.995 and above read as the next whole degree
        hundredths -= 6000;
        ++degrees;
    }

    std::string text;
    text.reserve(12);
    AppendPadded(text, degrees, isLongitude ? 3 : 2);
    text += '.';
    AppendPadded(text, hundredths / 100, 2);
    text += '.';
    AppendPadded(text, hundredths % 100, 2);
    if (isLongitude)
        text += value < 0 ? 'W' : 'E';
    else
        text += value < 0 ? 'S' : 'N';
    return text;
}

std::string PointText(float latitude, float longitude)
{
    return FormatCoordinate(latitude, false) + ", " + FormatCoordinate(longitude, true);
}

} // namespace tarvio
