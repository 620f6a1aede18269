#pragma once

#include "core/Options.h"
#include "settings/SettingsFile.h"
#include "settings/keys/SettingKey.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tarvio {

/// Where an added option's item sits in the Options menu.
enum class OptionPlace {
    BesideReplot, ///< right after "Replot after redraw"
    AtTheEnd,     ///< after the two sub-menus
};

/// One option of section OPTIONS, the options added beside the classic ones (which section
/// SETUP keeps with its nine keys): its key, type, default and documentation, where its value
/// lives among the program's options, and its item when the Options menu shows it. The menu
/// item toggles an on/off option and shows it as its check mark.
struct AddedOption : settings::SettingKey {
    /// Where its value lives. A yes/no option reads the true words and is written TRUE or FALSE;
    /// a path is taken from the program's folder and written back as it was read; a text is
    /// read as it stands and written from the options; a whole number is read between minimum
    /// and maximum (anything else gives its default) and written from the options.
    std::variant<bool Options::*, std::string Options::*, int Options::*> value;
    const char* menuText = nullptr;   ///< its item's text; nullptr: set in the settings file only
    const char* objectName = nullptr; ///< its item's object name
    OptionPlace place = OptionPlace::AtTheEnd;
    int minimum = 0; ///< a whole number's smallest value
    int maximum = 0; ///< a whole number's largest value
};

/// The section's name, "OPTIONS".
inline constexpr std::string_view kOptionsSection = "OPTIONS";

/// The keys of section OPTIONS, in the order they are read, created and written; a new option
/// is one row here (and a member of Options for its value).
std::span<const AddedOption> AddedOptions();

/// The on/off option's value in options (the option must be a yes/no one).
bool IsOn(const AddedOption& option, const Options& options);

/// Reads section OPTIONS from file into options, each missing key (or key holding its default)
/// created with its default for file.WriteCreatedDefaults. A path is taken from programFolder
/// (made absolute); empty stays empty. The texts as read, which Section writes back.
settings::SectionTexts ReadAddedOptionsCreatingDefaults(settings::SettingsFile& file, Options& options,
                                                        const std::string& programFolder);

/// Section OPTIONS to write: every key in the table's order, a path as it was read (asRead, from
/// ReadAddedOptionsCreatingDefaults; empty when not read), every other option from options.
settings::IniSection AddedOptionsSection(const Options& options, const settings::SectionTexts& asRead);

/// The text that AddedOptionsSection writes for an option that is no path: TRUE or FALSE, the
/// number, the text.
std::string OptionText(const AddedOption& option, const Options& options);

} // namespace tarvio
