#include "NumericValue.h"

#include <charconv>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace tarvio {

namespace {

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Whether the number (sign, digits with at most one ".", an optional exponent of "e" or "E",
/// sign and digits) is at least 1 in magnitude: its first digit that is not 0, moved by the
/// exponent, stands before the point. A number too large or too small for a double is thus told
/// apart by its digits and its exponent together, never by the exponent's sign alone.
bool AtLeastOne(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        const bool negative = number[e + 1] == '-';
        for (std::size_t i = e + 1; i < number.size(); ++i) {
            if (IsDigit(number[i]))
                exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
        }
        if (negative)
            exponent = -exponent;
    }
    // The number lies in [10^(places - 1), 10^places) before the exponent: places counts the
    // digits from its first significant one to the point (1 for "5.", 0 for ".5", -2 for ".005").
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    const long long places = first < point ? static_cast<long long>(point - first)
                                           : -static_cast<long long>(first - point - 1);
    return places + exponent > 0;
}

} // namespace

double NumericValue(std::string_view text)
{
    // Collect the leading number, skipping ignored characters wherever they stand.
    std::string number;
    number.reserve(text.size());
    std::size_t i = 0;
    auto next = [&]() -> char {
        while (i < text.size() && IsIgnored(text[i]))
            ++i;
        return i < text.size() ? text[i] : '\0';
    };

    char c = next();
    if (c == '+' || c == '-') {
        number += c;
        ++i;
        c = next();
    }
    bool digits = false;
    while (IsDigit(c)) {
        number += c;
        digits = true;
        ++i;
        c = next();
    }
    if (c == '.') {
        number += c;
        ++i;
        c = next();
        while (IsDigit(c)) {
            number += c;
            digits = true;
            ++i;
            c = next();
        }
    }
    if (!digits)
        return 0.0;

    // An exponent counts only when at least one digit follows its letter (and sign).
    if (c == 'e' || c == 'E') {
        std::string exponent = "e";
        std::size_t mark = i;
        ++i;
        c = next();
        if (c == '+' || c == '-') {
            exponent += c;
            ++i;
            c = next();
        }
        bool expDigits = false;
        while (IsDigit(c)) {
            exponent += c;
            expDigits = true;
            ++i;
            c = next();
        }
        if (expDigits)
            number += exponent;
        else
            i = mark;
    }
    // from_chars reads "." whatever the user's locale; too large a number reads as infinity.
    double value = 0.0;
    const char* first = number.data();
    if (*first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        const bool negative = number[0] == '-';
        if (AtLeastOne(number))
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return negative ? -0.0 : 0.0;
    }
    (void)end;
    return value;
}

} // namespace tarvio
