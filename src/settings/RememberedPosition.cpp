#include "RememberedPosition.h"

#include "common/Twips.h"

namespace tarvio::settings {

void RememberedPosition::Remember(double leftTwips, double topTwips)
{
    left_ = TwipsToInt16(leftTwips);
    top_ = TwipsToInt16(topTwips);
}

} // namespace tarvio::settings
