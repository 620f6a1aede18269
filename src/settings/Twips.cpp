#include "Twips.h"

#include "core/HalfEven.h"
#include "core/NumericValue.h"

namespace tarvio::settings {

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

} // namespace tarvio::settings
