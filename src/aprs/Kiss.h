#pragma once

#include "aprs/FunctionRef.h"
#include "aprs/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvio::aprs {

/// KISS framing bytes.
inline constexpr std::uint8_t kFend = 0xC0;
inline constexpr std::uint8_t kFesc = 0xDB;
inline constexpr std::uint8_t kTfend = 0xDC;
inline constexpr std::uint8_t kTfesc = 0xDD;

/// What a KissDeframer dropped since it was made; counts of frames, not bytes.
struct KissCounters {
    std::uint64_t frames = 0;       ///< data frames of our port handed on
    std::uint64_t badEscapes = 0;   ///< frames dropped for an FESC not followed by TFEND/TFESC
    std::uint64_t oversized = 0;    ///< frames dropped for exceeding the size limit
    std::uint64_t otherPorts = 0;   ///< data frames of other ports, ignored
    std::uint64_t nonData = 0;      ///< command frames (not data), ignored
};

/// Cuts a KISS byte stream, fed in chunks split anywhere, into the data frames of one port.
/// Bytes before the first FEND are dropped; back-to-back FENDs are no frames; a frame with a
/// bad escape or longer than the limit is dropped and the deframer starts again at the next
/// FEND.
class KissDeframer {
public:
    /// AX.25's largest frame (10 addresses, control, PID, 256 bytes of information) with room
    /// to spare.
    static constexpr std::size_t kDefaultMaxFrame = 1024;

    /// port: KISS port 0 to 15 whose data frames are handed on; maxFrame: largest frame, bytes
    /// after unescaping, without the type byte.
    explicit KissDeframer(std::uint8_t port = 0, std::size_t maxFrame = kDefaultMaxFrame);

    /// Feeds the next chunk of the stream; onFrame gets each complete data frame (without the
    /// type byte; the span lives until onFrame returns).
    void Feed(std::span<const std::uint8_t> bytes, FunctionRef<void(std::span<const std::uint8_t>)> onFrame);

    /// Forgets a partly received frame (e.g. after the connection was lost): the next frame
    /// starts at the next FEND.
    void Reset();

    const KissCounters& Counters() const { return counters_; }

private:
    enum class State : std::uint8_t { Hunting, InFrame, Escaped, Discarding };

    void EndFrame(FunctionRef<void(std::span<const std::uint8_t>)>& onFrame);

    std::uint8_t port_;
    std::size_t maxFrame_;
    State state_ = State::Hunting;
    std::vector<std::uint8_t> frame_; ///< type byte and unescaped content of the current frame
    KissCounters counters_;
};

/// A KISS data frame for port (0 to 15) holding bytes: FEND, type byte, escaped bytes, FEND.
Result<std::vector<std::uint8_t>> KissEncode(int port, std::span<const std::uint8_t> bytes);

} // namespace tarvio::aprs
