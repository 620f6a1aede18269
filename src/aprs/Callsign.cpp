#include "Callsign.h"

namespace tarvio::aprs {

namespace {

bool IsCallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

} // namespace

std::optional<Callsign> Callsign::FromParts(std::string_view base, int ssid)
{
    if (base.empty() || base.size() > 6 || ssid < 0 || ssid > 15)
        return std::nullopt;
    Callsign call;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (!IsCallCharacter(base[i]))
            return std::nullopt;
        call.base_[i] = base[i];
    }
    call.length_ = static_cast<std::uint8_t>(base.size());
    call.ssid_ = static_cast<std::uint8_t>(ssid);
    return call;
}

std::optional<Callsign> Callsign::Parse(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return FromParts(text, 0);
    const std::string_view digits = text.substr(dash + 1);
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
        return std::nullopt;
    int ssid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        ssid = ssid * 10 + (c - '0');
    }
    return FromParts(text.substr(0, dash), ssid);
}

std::size_t Callsign::WriteText(char* out) const
{
    std::size_t n = 0;
    for (; n < length_; ++n)
        out[n] = base_[n];
    if (ssid_ != 0) {
        out[n++] = '-';
        if (ssid_ >= 10)
            out[n++] = '1';
        out[n++] = static_cast<char>('0' + ssid_ % 10);
    }
    return n;
}

std::string Callsign::Text() const
{
    char buffer[kMaxTextLength];
    return std::string(buffer, WriteText(buffer));
}

} // namespace tarvio::aprs
