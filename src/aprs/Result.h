#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tarvio::aprs {

/// The one error type of the APRS layer: why something was refused, as a short English
/// sentence that a status line or transcript can show as it stands.
struct Error {
    std::string text;
};

/// A value or the Error that prevented it. Reading Value() of a failed result is a programming
/// error (std::bad_variant_access); callers test Ok() first.
template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    const T& Value() const& { return std::get<0>(state_); }
    T& Value() & { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    /// The reason of a failed result.
    const Error& Failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

} // namespace tarvio::aprs
