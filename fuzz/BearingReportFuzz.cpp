// The bearing report reader: any text gives one of its three answers, and a valid report holds
// what its text says.
#include "stations/BearingReport.h"

#include "core/HalfEven.h"
#include "core/NumericValue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tarvio::BearingReport report = tarvio::ReadBearingReport(text);
    if (report.Text().empty())
        std::abort();
    const std::size_t percent = text.find('%');
    if ((percent == std::string_view::npos) != (report.status == tarvio::BearingReport::Status::NoData))
        std::abort(); // "no data" exactly when there is no "%"
    if (report.status != tarvio::BearingReport::Status::Valid)
        return 0;
    if (report.accuracy < 0 || report.accuracy > 999)
        std::abort();
    // The bearing is the numeric value of the text between the first "%" and the next one that
    // follows at least three characters later.
    const std::string_view rest = text.substr(percent + 1);
    const std::string_view bearingText = rest.substr(0, rest.find('%', 3));
    if (tarvio::ToInt16(tarvio::NumericValue(bearingText)) != report.bearing)
        std::abort();
    return 0;
}
