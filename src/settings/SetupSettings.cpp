#include "SetupSettings.h"

#include "IniFile.h"
#include "common/Twips.h"

#include "core/HalfEven.h"
#include "core/NumericValue.h"

#include <algorithm>

namespace tarvio::settings {

namespace {

constexpr const char* kSection = "SETUP";

/// The item index that a stored text selects (numeric value, rounded half to even), or 1 when
/// the value lies outside 1..lastItem.
std::int16_t ItemFromText(const std::string& text, int lastItem)
{
    const double value = NumericValue(text);
    if (value >= 1 && value <= lastItem)
        return ToInt16(value).value_or(1);
    return 1;
}

/// Whether the window, its top-left corner at left, top (twips), would show some part of itself
/// on one of the screens.
bool OnAScreen(const WindowGeometry& geometry, double left, double top)
{
    std::vector<ScreenArea> screens = geometry.screens;
    if (screens.empty())
        screens.push_back({0, 0, geometry.screenWidth, geometry.screenHeight});
    return std::ranges::any_of(screens, [&](const ScreenArea& screen) {
        return left < screen.left + screen.width && left + geometry.windowWidth > screen.left &&
               top < screen.top + screen.height && top + geometry.windowHeight > screen.top;
    });
}

} // namespace

SetupSettings::SetupSettings(std::string iniPath)
    : iniPath_(std::move(iniPath))
{
}

SetupSettings::Loaded SetupSettings::Load(const WindowGeometry& geometry) const
{
    Loaded loaded;
    const auto read = [this](const char* key, const std::string& defaultValue) {
        return ReadIniSetting(iniPath_, kSection, key, defaultValue);
    };

    const std::int16_t centredLeft = CentredEdge(geometry.screenWidth, geometry.windowWidth);
    loaded.left = TwipsToInt16(NumericValue(read("LEFT", std::to_string(centredLeft))));
    const std::int16_t centredTop = CentredEdge(geometry.screenHeight, geometry.windowHeight);
    loaded.top = TwipsToInt16(NumericValue(read("TOP", std::to_string(centredTop))));
    if (!OnAScreen(geometry, loaded.left, loaded.top)) {
        loaded.left = centredLeft;
        loaded.top = centredTop;
    }
    loaded.minimized = IsTrueWord(read("MINIMIZED", "FALSE"));
    loaded.lineThicknessItem = ItemFromText(read("PlotLineThickness", "1"), 4);
    loaded.ignoreDistanceItem = ItemFromText(read("IgnoreDistance", "1"), 6);
    loaded.replot = IsTrueWord(read("ReplotAfterMapIsRedrawn", "FALSE"));
    loaded.callSigns[0] = read("CallSign1", "NOCALL1");
    loaded.callSigns[1] = read("CallSign2", "NOCALL2");
    loaded.callSigns[2] = read("CallSign3", "NOCALL3");
    loaded.readError = IniReadError(iniPath_);
    return loaded;
}

std::error_code SetupSettings::Save(const WindowState& window, RememberedPosition& remembered,
                                   const Stations& stations, const std::vector<IniSection>& alongside) const
{
    if (!window.minimized)
        remembered.Remember(window.leftTwips, window.topTwips);
    int checkedItem = 0;
    for (int item = 1; item <= 6; ++item) {
        if (window.ignoreDistanceChecked[static_cast<std::size_t>(item - 1)])
            checkedItem = item;
    }
    const std::vector<IniEntry> entries{
        {"LEFT", std::to_string(remembered.Left())},
        {"TOP", std::to_string(remembered.Top())},
        {"MINIMIZED", BoolToWord(window.minimized)},
        {"PlotLineThickness", std::to_string(window.lineThickness)},
        {"IgnoreDistance", std::to_string(checkedItem)},
        {"ReplotAfterMapIsRedrawn", BoolToWord(window.replot)},
        {"CallSign1", stations[0].strCall},
        {"CallSign2", stations[1].strCall},
        {"CallSign3", stations[2].strCall},
    };
    std::vector<IniSection> sections{{kSection, entries}};
    sections.insert(sections.end(), alongside.begin(), alongside.end());
    std::error_code error;
    WriteIniSections(iniPath_, sections, error);
    return error;
}

std::string SetupSettings::LoadFailure(const std::error_code& error) const
{
    return "The settings could not be read from " + iniPath_ + ": " + error.message() + "; the defaults are used";
}

std::string SetupSettings::SaveFailure(const std::error_code& error) const
{
    return "The settings could not be saved to " + iniPath_ + ": " + error.message();
}

} // namespace tarvio::settings
