#pragma once

#include <string_view>

namespace tarvio {

/// The numeric value of a text: blanks, tabs and line feeds anywhere are ignored; then the
/// leading number is read (optional sign, digits with at most one "." whatever the locale,
/// optional exponent) up to the first other character. A text without a leading number gives 0.
double NumericValue(std::string_view text);

} // namespace tarvio
