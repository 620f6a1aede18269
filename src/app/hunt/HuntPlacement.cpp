/*
 * Reads and writes the hunt window's placement as four whole-number keys in section HUNT of the
 * settings file. Reading first creates any missing key with its empty default and writes those
 * back. Only then are the texts parsed, and a single key that is empty or not a number drops the
 * whole placement. Both directions go through the key array by index, so index 0 to 3 always means
 * left, top, width and height.
 */
#include "HuntPlacement.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

#include <array>
#include <charconv>

namespace tarvio {

namespace {

using settings::ValueType;

// The order here fixes the index order of the values arrays below: 0 left, 1 top, 2 width, 3
// height.
const std::array<settings::SettingKey, 4> kHuntKeys{{
    {"HUNT_LEFT", ValueType::WholeNumber, "", "left edge of the hunt window, pixels"},
    {"HUNT_TOP", ValueType::WholeNumber, "", "top edge of the hunt window, pixels"},
    {"HUNT_WIDTH", ValueType::WholeNumber, "", "outer width of the hunt window, pixels"},
    {"HUNT_HEIGHT", ValueType::WholeNumber, "", "outer height of the hunt window, pixels"},
}};

/// text as a whole number, blanks around it allowed; none for anything else.
std::optional<int> PlacementNumber(std::string_view text)
{
    // Only spaces and tabs are trimmed, at both ends.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must parse. " 120 " gives 120, while "12px", "", "+5" (from_chars
    // takes no plus sign) and values out of int range give none. "-40" is accepted.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::span<const settings::SettingKey> HuntPlacementKeys()
{
    return kHuntKeys;
}

std::optional<HuntPlacement> ReadHuntPlacementCreatingDefaults(const std::string& iniPath)
{
    settings::SettingsFile file = settings::SettingsFile::Read(iniPath);
    const settings::SectionTexts texts =
        file.ReadCreatingDefaults(kHuntSection, settings::KeyDefaults(HuntPlacementKeys()));
    // The created defaults are written before parsing, so even a rejected placement leaves the
    // keys in the file.
    file.WriteCreatedDefaults();
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < kHuntKeys.size(); ++i) {
        const std::optional<int> value = PlacementNumber(texts.Text(kHuntKeys[i].key));
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    // Left and top may be any whole number, but a zero or negative size drops the placement.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return HuntPlacement{values[0], values[1], values[2], values[3]};
}

void StoreHuntPlacement(const std::string& iniPath, const HuntPlacement& placement)
{
    const std::array<int, 4> values{placement.left, placement.top, placement.width, placement.height};
    std::vector<settings::IniEntry> entries;
    for (std::size_t i = 0; i < kHuntKeys.size(); ++i)
        entries.push_back({std::string(kHuntKeys[i].key), std::to_string(values[i])});
    std::error_code ignored;
    // The error code is discarded, so a failed write changes nothing and reports nothing.
    settings::WriteIniValues(iniPath, std::string(kHuntSection), entries, ignored);
}

} // namespace tarvio
