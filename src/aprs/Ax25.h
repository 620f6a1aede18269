#pragma once

#include "aprs/Callsign.h"
#include "aprs/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarvio::aprs {

/// A digipeater of an AX.25 path and its H bit.
struct Digipeater {
    Callsign call;
    bool repeated = false; ///< H bit: this digipeater has repeated the frame
};

/// An AX.25 UI frame with PID F0 (no layer 3), as APRS uses it.
struct UiFrame {
    static constexpr std::size_t kMaxDigipeaters = 8;
    static constexpr std::size_t kMaxInfo = 256;

    Callsign destination;
    Callsign source;
    std::array<Digipeater, kMaxDigipeaters> path{};
    std::uint8_t pathLength = 0; ///< digipeaters in use, 0 to 8
    /// The information field, 1 to 256 bytes; borrowed from the decoded bytes or the caller.
    std::string_view info;

    std::span<const Digipeater> Path() const { return {path.data(), pathLength}; }
};

/// A decoded UI frame, or why the bytes are not one (a fixed text, no allocation).
struct UiFrameDecode {
    std::optional<UiFrame> frame;
    std::string_view reason;
};

/// Reads an AX.25 UI frame (the content of a KISS data frame, without FCS). Accepted: 2 to 10
/// addresses of 1-6 characters A-Z / 0-9 padded with spaces, the extension bit ending the
/// address field, control 03, PID F0, 1 to 256 bytes of information. The C bits and the
/// reserved bits of the SSID bytes are ignored. The frame's info points into bytes.
UiFrameDecode DecodeUiFrame(std::span<const std::uint8_t> bytes);

/// Appends the bytes of frame to out: destination (C bit set), source, path (H bits as given),
/// control 03, PID F0, info. Refuses empty calls and an info field outside 1 to 256 bytes.
Result<std::size_t> EncodeUiFrame(const UiFrame& frame, std::vector<std::uint8_t>& out);

} // namespace tarvio::aprs
