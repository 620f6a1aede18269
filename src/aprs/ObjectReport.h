#pragma once

#include "aprs/Result.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace tarvio::aprs {

/// An APRS object that we transmit.
struct ObjectReport {
    /// Longest comment sent; a longer one is cut.
    static constexpr std::size_t kMaxComment = 43;

    std::string name;       ///< 1 to 9 printable ASCII characters, not all blanks, without "|" "~"
    bool live = true;       ///< false: the object is killed ("_")
    double latitude = 0;    ///< degrees, north positive, -90 to 90
    double longitude = 0;   ///< degrees, east positive, -180 to 180
    char symbolTable = '/'; ///< "/", "\\", 0-9 or A-Z (overlay)
    char symbolCode = '.';  ///< "!" to "}" without "|"
    std::string comment;    ///< printable ASCII without "|" "~"; cut to 43 characters
};

/// The information field of report: ";" name padded to 9, "*" or "_", the UTC time "DDHHMMz"
/// of now, "DDMM.hhN", table, "DDDMM.hhE", code, comment. Minutes are rounded to hundredths
/// and carried into the degrees. Refuses (Error, no report) what must not go on the air.
Result<std::string> EncodeObjectReport(const ObjectReport& report, std::chrono::system_clock::time_point now);

} // namespace tarvio::aprs
