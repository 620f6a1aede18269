#pragma once

#include <string_view>

namespace tarvio::aprs {

/// The text of one received packet, borrowed from a TNC2 line or a FrameText: what the APRS
/// decoder reads. All views stay owned by their source.
struct PacketView {
    std::string_view source;      ///< "CALL-SSID" as received (lenient: any printable text)
    std::string_view destination; ///< "APZTAR", or a Mic-E destination "S32U6T", maybe with "-SSID"
    std::string_view path;        ///< "WIDE1-1*,WIDE2-1,qAR,DB0XYZ", empty when none
    std::string_view info;        ///< the information field, 1 or more bytes
};

} // namespace tarvio::aprs
