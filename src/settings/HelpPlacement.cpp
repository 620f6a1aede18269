#include "HelpPlacement.h"

#include "IniFile.h"
#include "common/Twips.h"

#include "core/NumericValue.h"

namespace tarvio::settings {

namespace {

constexpr const char* kSection = "HELP";

} // namespace

HelpPlacement::HelpPlacement(std::string iniPath)
    : iniPath_(std::move(iniPath))
{
}

void HelpPlacement::Restore(const WindowGeometry& geometry, const Apply& apply) const
{
    const auto read = [this](const char* key, std::int16_t defaultTwips) {
        return ReadIniSetting(iniPath_, kSection, key, std::to_string(defaultTwips));
    };

    const std::int16_t centredLeft = CentredEdge(geometry.screenWidth, geometry.windowWidth);
    if (!apply(Step::Left, StoredEdge(read("HELP_LEFT", centredLeft), geometry.screenWidth, centredLeft)))
        return;
    const std::int16_t centredTop = CentredEdge(geometry.screenHeight, geometry.windowHeight);
    if (!apply(Step::Top, StoredEdge(read("HELP_TOP", centredTop), geometry.screenHeight, centredTop)))
        return;
    if (!apply(Step::Width, TwipsToInt16(NumericValue(read("HELP_WIDTH", TwipsToInt16(geometry.windowWidth))))))
        return;
    apply(Step::Height, TwipsToInt16(NumericValue(read("HELP_HEIGHT", TwipsToInt16(geometry.windowHeight)))));
}

void HelpPlacement::Store(bool minimized, double leftTwips, double topTwips, double widthTwips,
                          double heightTwips) const
{
    const auto write = [this](const char* key, const std::string& value) {
        WriteIniValue(iniPath_, kSection, key, value);
    };
    if (!minimized) {
        write("HELP_LEFT", std::to_string(TwipsToInt16(leftTwips)));
        write("HELP_TOP", std::to_string(TwipsToInt16(topTwips)));
        write("HELP_WIDTH", std::to_string(TwipsToInt16(widthTwips)));
        write("HELP_HEIGHT", std::to_string(TwipsToInt16(heightTwips)));
    }
    write("HELP_MINIMIZED", BoolToWord(minimized));
}

} // namespace tarvio::settings
