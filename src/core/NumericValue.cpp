#include "NumericValue.h"

#include <charconv>
#include <limits>
#include <string>

namespace tarvio {

namespace {

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string::npos && number[e + 1] == '-';
        const bool negative = number[0] == '-';
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    (void)end;
    return value;
}

} // namespace tarvio
