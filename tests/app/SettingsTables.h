#pragma once

// Every section of the settings file with its table, as the tests see the program's one table
// of settings: the complete file that start-up would leave, and the sections that the
// documentation must describe.
#include "app/form/AddedOptions.h"
#include "app/hostsetup/HostSettings.h"
#include "app/hunt/HuntPlacement.h"
#include "df/station/DfSettings.h"
#include "settings/HelpPlacement.h"
#include "settings/ProfileText.h"
#include "settings/SetupSettings.h"
#include "settings/keys/SettingKey.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvio::test {

/// A section's name and its keys.
struct SectionTable {
    std::string_view name;
    std::vector<settings::SettingKey> keys;
    bool readAtStartUp = true; ///< false: read when the help browser opens
};

template <typename Row> std::vector<settings::SettingKey> KeysOf(std::span<const Row> rows)
{
    return {rows.begin(), rows.end()};
}

/// Every section in the order a new settings file gets them: SETUP and OPTIONS when start-up
/// reads the settings, HOST when it makes the host, DF right after, HELP when the help browser
/// first opens, HUNT when the hunt window first opens.
inline std::vector<SectionTable> SettingsTables()
{
    return {
        {settings::SetupSettings::kSection, KeysOf(settings::SetupSettings::Keys())},
        {kOptionsSection, KeysOf(AddedOptions())},
        {kHostSection, KeysOf(HostSettingKeys())},
        {df::kDfSection, KeysOf(df::DfSettingKeys())},
        {settings::HelpPlacement::kSection, KeysOf(settings::HelpPlacement::Keys()), false},
        {kHuntSection, KeysOf(HuntPlacementKeys()), false},
    };
}

/// A settings file that holds every key start-up reads, so that a start creates none: each
/// section's keys in order with their defaults, or the value given in values (by "SECTION/Key");
/// a key with a computed default needs one. Lines end in CRLF.
inline std::string CompleteSettingsFile(const std::map<std::string, std::string>& values = {})
{
    settings::ProfileText text{std::string()};
    for (const SectionTable& section : SettingsTables()) {
        if (!section.readAtStartUp)
            continue;
        for (const settings::SettingKey& key : section.keys) {
            const auto given = values.find(std::string(section.name) + "/" + std::string(key.key));
            const std::string value = given != values.end() ? given->second : std::string(key.defaultValue);
            text = settings::ProfileText(text.WithValue(section.name, key.key, value));
        }
    }
    return text.Bytes();
}

} // namespace tarvio::test
