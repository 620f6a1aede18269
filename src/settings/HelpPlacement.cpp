#include "HelpPlacement.h"

#include "IniFile.h"
#include "Twips.h"

#include "core/NumericValue.h"

namespace tarvio::settings {

namespace {

constexpr const char* kSection = "HELP";

} // namespace

HelpPlacement::HelpPlacement(std::string iniPath)
    : iniPath_(std::move(iniPath))
{
}

HelpPlacement::Placement HelpPlacement::Restore(const WindowGeometry& geometry) const
{
    const auto read = [this](const char* key, std::int16_t defaultTwips) {
        return ReadIniSetting(iniPath_, kSection, key, std::to_string(defaultTwips));
    };

    Placement placement;
    const std::int16_t centredLeft = CentredEdge(geometry.screenWidth, geometry.windowWidth);
    placement.left = StoredEdge(read("HELP_LEFT", centredLeft), geometry.screenWidth, centredLeft);
    const std::int16_t centredTop = CentredEdge(geometry.screenHeight, geometry.windowHeight);
    placement.top = StoredEdge(read("HELP_TOP", centredTop), geometry.screenHeight, centredTop);
    placement.width = TwipsToInt16(NumericValue(read("HELP_WIDTH", TwipsToInt16(geometry.windowWidth))));
    placement.height = TwipsToInt16(NumericValue(read("HELP_HEIGHT", TwipsToInt16(geometry.windowHeight))));
    return placement;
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
