#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvio {

/// A station's bearing report, read from the third information text the host holds for it:
/// "%", three digits of bearing, "%", three digits of accuracy (e.g. "DF %045%010").
struct BearingReport {
    enum class Status {
        Valid,      ///< bearing and accuracy were read
        NoData,     ///< the text holds no "%" at all
        InvalidData ///< a "%" is there, but the group around it is malformed
    };

    Status status = Status::NoData;
    std::int16_t bearing = 0;  ///< degrees clockwise from north; only when status is Valid
    std::int16_t accuracy = 0; ///< plus or minus degrees, 0 to 999; only when status is Valid

    /// The text of the station's bearing box: "45 deg +/-10", "no data" or "invalid data".
    std::string Text() const;
};

/// Reads the bearing report out of infoText3. The bearing is the numeric value of the text
/// between the two "%" signs (its first three characters must be digits; "%0451%010" reads
/// 451); a value outside -32768..32767 is invalid data. The accuracy is the three digits after
/// the second "%".
BearingReport ReadBearingReport(std::string_view infoText3);

} // namespace tarvio
