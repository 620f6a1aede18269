#pragma once

#include <string>

namespace tarvio {

/// value in the general number format: at most significantDigits significant digits (7 for
/// a single, 15 for a double), no trailing zeros, no leading blank, decimalSeparator as the
/// decimal point; exponent form ("1.5E+20", "1E-05") below 1E-4 and from 10^significantDigits.
std::string GeneralNumber(double value, int significantDigits, char decimalSeparator = '.');

} // namespace tarvio
