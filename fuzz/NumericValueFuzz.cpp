// The numeric value of a text, against a reference reading of the same rule: blanks, tabs and
// line feeds anywhere are dropped, then the leading number (sign, digits with at most one ".",
// an exponent only with digits) is read by the C library in the "C" locale.
#include "core/NumericValue.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <locale.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The leading number of text by the rule above, as text; empty when there is none.
std::string LeadingNumber(std::string_view text)
{
    std::string kept;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            kept += c;
    std::size_t i = 0;
    if (i < kept.size() && (kept[i] == '+' || kept[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < kept.size() && IsDigit(kept[i]); ++i)
        ++digits;
    if (i < kept.size() && kept[i] == '.')
        for (++i; i < kept.size() && IsDigit(kept[i]); ++i)
            ++digits;
    if (digits == 0)
        return {};
    std::size_t end = i;
    if (i < kept.size() && (kept[i] == 'e' || kept[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < kept.size() && (kept[j] == '+' || kept[j] == '-'))
            ++j;
        const std::size_t first = j;
        while (j < kept.size() && IsDigit(kept[j]))
            ++j;
        if (j > first)
            end = j;
    }
    return kept.substr(0, end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = tarvio::NumericValue(text);
    if (std::isnan(value))
        std::abort(); // a text is read digit by digit: it never gives "not a number"

    const std::string number = LeadingNumber(text);
    const double expected = number.empty() ? 0.0 : strtod_l(number.c_str(), nullptr, c);
    // A number too small for a normal double may read as 0 (the rule reads it as zero).
    const bool tiny = expected != 0 && std::fabs(expected) < 2.2250738585072014e-308;
    if (value != expected && !(tiny && value == 0))
        std::abort();
    return 0;
}
