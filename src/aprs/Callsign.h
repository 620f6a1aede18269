#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvio::aprs {

/// An AX.25 address: 1 to 6 characters A-Z / 0-9 and an SSID 0 to 15. Only Parse and FromParts
/// make one, so every non-empty Callsign is valid on the air; a default-constructed one is
/// empty and is refused by every encoder.
class Callsign {
public:
    /// Longest text form: six characters, "-", two digits.
    static constexpr std::size_t kMaxTextLength = 9;

    Callsign() = default;

    /// Reads "CALL" or "CALL-SSID" strictly: upper-case letters and digits only, SSID 0 to 15
    /// written without leading zeros ("-0" is accepted and means no SSID).
    static std::optional<Callsign> Parse(std::string_view text);
    /// base: 1 to 6 characters A-Z / 0-9; ssid: 0 to 15.
    static std::optional<Callsign> FromParts(std::string_view base, int ssid);

    bool Empty() const { return length_ == 0; }
    /// The call without SSID and without padding.
    std::string_view Base() const { return {base_.data(), length_}; }
    int Ssid() const { return ssid_; }

    /// "CALL-SSID", or "CALL" when the SSID is 0.
    std::string Text() const;
    /// Writes the text form to out (room for kMaxTextLength characters); returns its length.
    std::size_t WriteText(char* out) const;

    bool operator==(const Callsign&) const = default;

private:
    std::array<char, 6> base_{};
    std::uint8_t length_ = 0;
    std::uint8_t ssid_ = 0;
};

} // namespace tarvio::aprs
