#include "SetupSettings.h"

#include "IniFile.h"
#include "common/Twips.h"

#include "core/HalfEven.h"
#include "core/NumericValue.h"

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
    loaded.left = StoredEdge(read("LEFT", std::to_string(centredLeft)), geometry.screenWidth, centredLeft);
    const std::int16_t centredTop = CentredEdge(geometry.screenHeight, geometry.windowHeight);
    loaded.top = StoredEdge(read("TOP", std::to_string(centredTop)), geometry.screenHeight, centredTop);
    loaded.minimized = IsTrueWord(read("MINIMIZED", "FALSE"));
    loaded.lineThicknessItem = ItemFromText(read("PlotLineThickness", "1"), 4);
    loaded.ignoreDistanceItem = ItemFromText(read("IgnoreDistance", "1"), 6);
    loaded.replot = IsTrueWord(read("ReplotAfterMapIsRedrawn", "FALSE"));
    loaded.callSigns[0] = read("CallSign1", "NOCALL1");
    loaded.callSigns[1] = read("CallSign2", "NOCALL2");
    loaded.callSigns[2] = read("CallSign3", "NOCALL3");
    return loaded;
}

void SetupSettings::Save(const WindowState& window, RememberedPosition& remembered, const Stations& stations) const
{
    const auto write = [this](const char* key, const std::string& value) {
        WriteIniValue(iniPath_, kSection, key, value);
    };

    if (!window.minimized)
        remembered.Remember(window.leftTwips, window.topTwips);
    write("LEFT", std::to_string(remembered.Left()));
    write("TOP", std::to_string(remembered.Top()));
    write("MINIMIZED", BoolToWord(window.minimized));
    write("PlotLineThickness", std::to_string(window.lineThickness));
    int checkedItem = 0;
    for (int item = 1; item <= 6; ++item) {
        if (window.ignoreDistanceChecked[static_cast<std::size_t>(item - 1)])
            checkedItem = item;
    }
    write("IgnoreDistance", std::to_string(checkedItem));
    write("ReplotAfterMapIsRedrawn", BoolToWord(window.replot));
    write("CallSign1", stations[0].strCall);
    write("CallSign2", stations[1].strCall);
    write("CallSign3", stations[2].strCall);
}

} // namespace tarvio::settings
