#include "Ax25.h"

namespace tarvio::aprs {

namespace {

constexpr std::size_t kAddressLength = 7;
constexpr std::uint8_t kControlUi = 0x03;
constexpr std::uint8_t kPidNoLayer3 = 0xF0;

/// Reads one 7-byte address; nullopt when its characters break the address rules.
std::optional<Callsign> ReadAddress(const std::uint8_t* bytes)
{
    char base[6];
    std::size_t length = 0;
    bool padding = false;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::uint8_t byte = bytes[i];
        if ((byte & 0x01) != 0)
            return std::nullopt; // the extension bit belongs to the SSID byte only
        const char c = static_cast<char>(byte >> 1);
        if (c == ' ') {
            padding = true;
            continue;
        }
        if (padding)
            return std::nullopt; // a character after the padding
        base[length++] = c;
    }
    return Callsign::FromParts(std::string_view(base, length), (bytes[6] >> 1) & 0x0F);
}

void WriteAddress(const Callsign& call, std::uint8_t ssidBits, std::vector<std::uint8_t>& out)
{
    const std::string_view base = call.Base();
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = i < base.size() ? base[i] : ' ';
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) << 1));
    }
    out.push_back(static_cast<std::uint8_t>(ssidBits | (call.Ssid() << 1)));
}

} // namespace

UiFrameDecode DecodeUiFrame(std::span<const std::uint8_t> bytes)
{
    UiFrame frame;
    std::size_t offset = 0;
    std::size_t addresses = 0;
    bool last = false;
    while (!last) {
        if (addresses == 2 + UiFrame::kMaxDigipeaters)
            return {std::nullopt, "more than 8 digipeaters"};
        if (bytes.size() - offset < kAddressLength)
            return {std::nullopt, "address field cut short"};
        const std::uint8_t* address = bytes.data() + offset;
        const std::optional<Callsign> call = ReadAddress(address);
        if (!call)
            return {std::nullopt, "invalid address"};
        last = (address[6] & 0x01) != 0;
        if (addresses == 0)
            frame.destination = *call;
        else if (addresses == 1)
            frame.source = *call;
        else
            frame.path[addresses - 2] = Digipeater{*call, (address[6] & 0x80) != 0};
        ++addresses;
        offset += kAddressLength;
        if (last && addresses < 2)
            return {std::nullopt, "no source address"};
    }
    frame.pathLength = static_cast<std::uint8_t>(addresses - 2);
    if (bytes.size() - offset < 2)
        return {std::nullopt, "no control and PID"};
    if (bytes[offset] != kControlUi)
        return {std::nullopt, "not a UI frame"};
    if (bytes[offset + 1] != kPidNoLayer3)
        return {std::nullopt, "PID is not F0"};
    offset += 2;
    const std::size_t infoLength = bytes.size() - offset;
    if (infoLength == 0)
        return {std::nullopt, "empty information field"};
    if (infoLength > UiFrame::kMaxInfo)
        return {std::nullopt, "information field longer than 256 bytes"};
    frame.info = std::string_view(reinterpret_cast<const char*>(bytes.data() + offset), infoLength);
    return {frame, {}};
}

Result<std::size_t> EncodeUiFrame(const UiFrame& frame, std::vector<std::uint8_t>& out)
{
    if (frame.destination.Empty() || frame.source.Empty())
        return Error{"the frame has no destination or no source call"};
    if (frame.pathLength > UiFrame::kMaxDigipeaters)
        return Error{"the path has more than 8 digipeaters"};
    for (const Digipeater& digipeater : frame.Path())
        if (digipeater.call.Empty())
            return Error{"the path holds an empty call"};
    if (frame.info.empty() || frame.info.size() > UiFrame::kMaxInfo)
        return Error{"the information field must hold 1 to 256 bytes, not " + std::to_string(frame.info.size())};

    const std::size_t start = out.size();
    // Destination: C bit set, source: C bit clear (a command frame); reserved bits set.
    WriteAddress(frame.destination, 0xE0, out);
    WriteAddress(frame.source, 0x60, out);
    for (const Digipeater& digipeater : frame.Path())
        WriteAddress(digipeater.call, static_cast<std::uint8_t>(digipeater.repeated ? 0xE0 : 0x60), out);
    out[out.size() - 1] |= 0x01;
    out.push_back(kControlUi);
    out.push_back(kPidNoLayer3);
    out.insert(out.end(), frame.info.begin(), frame.info.end());
    return out.size() - start;
}

} // namespace tarvio::aprs
