#include "BearingReport.h"

#include "core/HalfEven.h"
#include "core/NumericValue.h"

namespace tarvio {

namespace {

bool ThreeDigits(std::string_view text)
{
    if (text.size() < 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

BearingReport Invalid() { return BearingReport{BearingReport::Status::InvalidData, 0, 0}; }

} // namespace

std::string BearingReport::Text() const
{
    switch (status) {
    case Status::Valid:
        return std::to_string(bearing) + " deg +/-" + std::to_string(accuracy);
    case Status::InvalidData:
        return "invalid data";
    case Status::NoData:
        break;
    }
    return "no data";
}

BearingReport ReadBearingReport(std::string_view infoText3)
{
    // Positions below are byte offsets; "%" and digits are single bytes in UTF-8, so every
    // check gives the same answer as one on character positions.
    const std::size_t firstPercent = infoText3.find('%');
    if (firstPercent == std::string_view::npos)
        return BearingReport{};
    const std::string_view rest = infoText3.substr(firstPercent + 1);

    // The second "%" counts only from the fourth character of the rest on.
    const std::size_t secondPercent = rest.find('%', 3);
    if (secondPercent == std::string_view::npos)
        return Invalid();

    const std::string_view bearingText = rest.substr(0, secondPercent);
    if (!ThreeDigits(bearingText))
        return Invalid();
    const std::optional<std::int16_t> bearing = ToInt16(NumericValue(bearingText));
    if (!bearing)
        return Invalid();

    const std::string_view accuracyText = rest.substr(secondPercent + 1, 3);
    if (!ThreeDigits(accuracyText))
        return Invalid();
    const auto accuracy = static_cast<std::int16_t>((accuracyText[0] - '0') * 100 + (accuracyText[1] - '0') * 10 +
                                                    (accuracyText[2] - '0'));
    return BearingReport{BearingReport::Status::Valid, *bearing, accuracy};
}

} // namespace tarvio
