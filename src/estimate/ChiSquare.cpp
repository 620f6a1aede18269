#include "ChiSquare.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tarvio::estimate {

double ChiSquareCdf(int degreesOfFreedom, double x)
{
    if (degreesOfFreedom < 1 || !(x >= 0))
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0)
        return 0;
    if (std::isinf(x))
        return 1;
    // Closed forms for whole degrees of freedom. Each term carries its factor exp(-x/2), so no
    // term overflows.
    double tail = 0;
    if (degreesOfFreedom % 2 == 0) {
        // Q = exp(-x/2) * sum_{j < k/2} (x/2)^j / j!
        double term = std::exp(-x / 2);
        for (int j = 0; j < degreesOfFreedom / 2; ++j) {
            tail += term;
            term *= (x / 2) / (j + 1);
        }
    } else {
        // Q = erfc(sqrt(x/2)) + 2 phi(sqrt x) * sum_{j=1}^{(k-1)/2} x^{(2j-1)/2} / (1*3*...*(2j-1))
        const double root = std::sqrt(x);
        tail = std::erfc(root / std::numbers::sqrt2);
        double term = 2 * std::exp(-x / 2) / std::sqrt(2 * std::numbers::pi) * root;
        for (int j = 1; j <= (degreesOfFreedom - 1) / 2; ++j) {
            tail += term;
            term *= x / (2 * j + 1);
        }
    }
    return std::fmax(0.0, 1 - tail);
}

double ChiSquareQuantile(int degreesOfFreedom, double p)
{
    if (degreesOfFreedom < 1 || !(p > 0 && p < 1))
        return std::numeric_limits<double>::quiet_NaN();
    double low = 0;
    double high = degreesOfFreedom + 10.0;
    while (ChiSquareCdf(degreesOfFreedom, high) < p)
        high *= 2;
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double middle = (low + high) / 2;
        if (ChiSquareCdf(degreesOfFreedom, middle) < p)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2;
}

} // namespace tarvio::estimate
