#include "Accuracy.h"

#include <cmath>
#include <limits>

namespace tarvio::estimate {

double SigmaFromAccuracy(double accuracy)
{
    if (!std::isfinite(accuracy) || accuracy < 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double bound = accuracy == 0 ? kDefaultAccuracy : accuracy;
    const double sigma = bound / 2;
    return std::sqrt(sigma * sigma + kRoundingVariance);
}

double AccuracyForSigma(double sigma)
{
    return std::round(2 * sigma);
}

} // namespace tarvio::estimate
