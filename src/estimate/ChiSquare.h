#pragma once

namespace tarvio::estimate {

/// The probability that a chi-square variable with degreesOfFreedom (1 or more) degrees of
/// freedom is at most x (x >= 0).
double ChiSquareCdf(int degreesOfFreedom, double x);

/// The p-quantile (0 < p < 1) of the chi-square distribution with degreesOfFreedom (1 or
/// more) degrees of freedom, e.g. 6.635 for (1, 0.99) and 5.991 for (2, 0.95); NaN outside
/// those ranges.
double ChiSquareQuantile(int degreesOfFreedom, double p);

} // namespace tarvio::estimate
