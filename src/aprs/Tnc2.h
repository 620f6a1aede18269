#pragma once

#include "aprs/Ax25.h"
#include "aprs/PacketView.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvio::aprs {

/// A TNC2 line read, or why it is not a packet (a fixed text).
struct Tnc2Decode {
    std::optional<PacketView> packet;
    std::string_view reason;
};

/// Reads "SRC>DST,PATH...:info" as APRS-IS sends it, leniently: source, destination and path
/// elements may be any printable ASCII without spaces, ">" "," ":" (source and destination at
/// most 16 characters, so "CALL-SSID" rules are not enforced); the header ends at the first ":";
/// the info field (1 or more bytes, anything) ends before a trailing CR/LF. Server lines ("#")
/// are no packets. The views point into line.
Tnc2Decode ParseTnc2(std::string_view line);

/// The text form of a UI frame: "SRC>DST,DIGI1,DIGI2*:info", the last digipeater with its H bit
/// set marked "*". The info bytes are copied as they are (the form APRS-IS takes).
std::string FormatTnc2(const UiFrame& frame);

/// Appends text to out with every control character (00-1F, 7F) written as "<0xHH>"; other
/// bytes, UTF-8 included, are kept. For logs, transcripts and the texts a host shows.
void AppendControlsVisible(std::string_view text, std::string& out);
std::string MakeControlsVisible(std::string_view text);

/// The header of a UI frame as text, for the APRS decoder: holds the formatted source,
/// destination and path; its View() borrows from this object and from the frame's info.
class FrameText {
public:
    FrameText() = default;
    explicit FrameText(const UiFrame& frame) { Assign(frame); }
    FrameText(const FrameText&) = delete;
    FrameText& operator=(const FrameText&) = delete;

    void Assign(const UiFrame& frame);
    PacketView View() const;

private:
    static constexpr std::size_t kPathCapacity = UiFrame::kMaxDigipeaters * (Callsign::kMaxTextLength + 2);

    std::array<char, Callsign::kMaxTextLength> source_{};
    std::array<char, Callsign::kMaxTextLength> destination_{};
    std::array<char, kPathCapacity> path_{};
    std::size_t sourceLength_ = 0;
    std::size_t destinationLength_ = 0;
    std::size_t pathLength_ = 0;
    std::string_view info_;
};

} // namespace tarvio::aprs
