#pragma once

#include "aprs/Ax25.h"
#include "aprs/Callsign.h"
#include "aprs/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvio::aprs {

/// The destination of everything we send: the experimental range's APZ plus TAR.
inline constexpr std::string_view kOurDestination = "APZTAR";

/// Our own call-sign as an AX.25 address: "CALL" or "CALL-SSID", SSID 0 to 15, and not the
/// placeholders N0CALL / NOCALL (with any SSID). Nothing is transmitted without one.
Result<Callsign> CheckMyCall(std::string_view text);

/// A digipeater path "WIDE1-1,WIDE2-1": 0 to 8 AX.25 calls, separated by commas (blanks around
/// them allowed); empty text is an empty path.
struct DigipeaterPath {
    std::vector<Callsign> calls;
};
Result<DigipeaterPath> ParsePath(std::string_view text);

/// Builds what we transmit from our call-sign and path, both checked once on construction.
class FrameBuilder {
public:
    /// myCall: see CheckMyCall; path: see ParsePath.
    static Result<FrameBuilder> Create(std::string_view myCall, std::string_view path);

    /// The KISS data frame (port 0) for the TNC: AX.25 UI frame APZTAR, MyCall, path, info.
    /// info: 1 to 256 bytes.
    Result<std::vector<std::uint8_t>> KissFrame(std::string_view info) const;
    /// The same frame as a TNC2 line "MYCALL>APZTAR,WIDE1-1,WIDE2-1:info" (for transcripts).
    Result<std::string> RadioLine(std::string_view info) const;
    /// The line for APRS-IS (without line end): "MYCALL>APZTAR,TCPIP*:info"; info without CR/LF.
    Result<std::string> AprsIsLine(std::string_view info) const;

    const Callsign& MyCall() const { return myCall_; }

private:
    FrameBuilder(Callsign myCall, const DigipeaterPath& path);
    Result<UiFrame> Frame(std::string_view info) const;

    Callsign myCall_;
    UiFrame header_; ///< destination, source and path; info filled per frame
};

} // namespace tarvio::aprs
