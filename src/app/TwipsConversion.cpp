#include "TwipsConversion.h"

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

} // namespace tarvio
