#include "PlotHunt.h"

#include <cmath>

namespace tarvio {

std::string HuntComment(const HuntFix& fix)
{
    std::string comment = "TARVIO hunt";
    // Rounded to whole metres; an ellipse of 10^15 m would be no size worth sending.
    constexpr double kLargest = 1e15;
    if (std::isfinite(fix.semiMajor) && std::isfinite(fix.semiMinor) && fix.semiMajor >= 0 && fix.semiMinor >= 0 &&
        fix.semiMajor < kLargest && fix.semiMinor < kLargest)
        comment += " 95% " + std::to_string(std::llround(fix.semiMajor)) + "x" +
                   std::to_string(std::llround(fix.semiMinor)) + "m";
    return comment;
}

} // namespace tarvio
