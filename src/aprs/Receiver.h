#pragma once

#include "aprs/AprsPacket.h"
#include "aprs/StationTable.h"
#include "aprs/Tnc2.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvio::aprs {

/// What became of one received frame or line.
struct Reception {
    StationTable::Update update = StationTable::Update::Rejected;
    /// The decoder's verdict; its views stay valid until the next call on the Receiver (for a
    /// TNC2 line: as long as the line).
    DecodeResult decoded;
    /// Why the bytes were no packet at all (AX.25 or TNC2 level); empty when they were one.
    std::string_view frameError;
};

/// Carries received packets into a station table: AX.25 frames (from the KISS deframer) and
/// TNC2 lines (from APRS-IS) are decoded and added with their receive time.
class Receiver {
public:
    /// table: must outlive the receiver.
    explicit Receiver(StationTable& table) : table_(table) {}

    /// One AX.25 frame, the content of a KISS data frame.
    Reception AcceptFrame(std::span<const std::uint8_t> frame, StationTable::TimePoint receivedAt);
    /// One TNC2 line as APRS-IS sends it (a trailing CR/LF is allowed).
    Reception AcceptLine(std::string_view line, StationTable::TimePoint receivedAt);

private:
    Reception Take(const PacketView& packet, StationTable::TimePoint receivedAt);

    StationTable& table_;
    FrameText text_; ///< the header of the last frame, which the last Reception's views borrow
};

} // namespace tarvio::aprs
