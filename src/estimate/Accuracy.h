#pragma once

namespace tarvio::estimate {

/// The accuracy assumed for a report that gives none (accuracy 0): plus or minus 10 degrees,
/// so a sigma of about 5 degrees, a typical hand-held direction finder.
inline constexpr double kDefaultAccuracy = 10.0;

/// Variance of rounding a bearing to whole degrees (uniform over one degree), square degrees.
inline constexpr double kRoundingVariance = 1.0 / 12.0;

/// The standard deviation (degrees) of a reported bearing with the reported accuracy
/// (plus or minus degrees): the accuracy is read as a 95 % bound, i.e. two sigma, and the
/// whole-degree rounding of the report adds its variance: sigma^2 = (a / 2)^2 + 1/12.
/// An accuracy of 0 (none given) counts as kDefaultAccuracy. A negative or non-finite
/// accuracy gives NaN.
double SigmaFromAccuracy(double accuracy);

/// The accuracy a station should report for a bearing error of sigma degrees, so that
/// SigmaFromAccuracy gives back sigma plus the rounding: 2 sigma, rounded to whole degrees.
double AccuracyForSigma(double sigma);

} // namespace tarvio::estimate
