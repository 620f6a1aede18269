#include "Twips.h"

#include "core/HalfEven.h"
#include "core/NumericValue.h"

#include <cmath>

namespace tarvio {

namespace {
constexpr double kTwipsPerInch = 1440.0;
} // namespace

double TwipsPerPixel(double logicalDpi)
{
    return kTwipsPerInch / logicalDpi;
}

double PixelsToTwips(double pixels, double logicalDpi)
{
    return pixels * TwipsPerPixel(logicalDpi);
}

int TwipsToPixels(double twips, double logicalDpi)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel(logicalDpi)));
}

std::int16_t TwipsToInt16(double twips)
{
    return ToInt16Clamped(twips);
}

std::int16_t CentredEdge(double screenTwips, double windowTwips)
{
    return TwipsToInt16((screenTwips - windowTwips) / 2);
}

std::int16_t StoredEdge(std::string_view text, double screenTwips, std::int16_t centredTwips)
{
    const double edge = NumericValue(text);
    if (screenTwips < edge)
        return centredTwips;
    return TwipsToInt16(edge);
}

} // namespace tarvio
