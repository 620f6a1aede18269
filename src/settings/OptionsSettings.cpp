#include "OptionsSettings.h"

#include "IniFile.h"

#include <array>
#include <variant>
#include <vector>

namespace tarvio::settings {

namespace {

constexpr const char* kSection = "OPTIONS";

using Values = OptionsSettings::Values;

/// One key of the section: its name, its default as written, and the member that holds its
/// value (a yes/no value is written TRUE or FALSE, a text as it stands).
struct Key {
    const char* name;
    const char* defaultText;
    std::variant<bool Values::*, std::string Values::*> member;
};

/// The section's keys, in the order they are read and written.
const std::array kKeys{
    Key{"PlotOnNewData", "FALSE", &Values::plotOnNewData},
    Key{"BestEstimate", "FALSE", &Values::bestEstimate},
    Key{"ExportFile", "", &Values::exportFile},
};

struct ReadInto {
    Values& values;
    const std::string& text;
    void operator()(bool Values::*member) const { values.*member = IsTrueWord(text); }
    void operator()(std::string Values::*member) const { values.*member = text; }
};

struct WriteFrom {
    const Values& values;
    std::string operator()(bool Values::*member) const { return BoolToWord(values.*member); }
    std::string operator()(std::string Values::*member) const { return values.*member; }
};

} // namespace

OptionsSettings::OptionsSettings(std::string iniPath)
    : iniPath_(std::move(iniPath))
{
}

OptionsSettings::Values OptionsSettings::Load() const
{
    Values values;
    for (const Key& key : kKeys) {
        const std::string text = ReadIniSetting(iniPath_, kSection, key.name, key.defaultText);
        std::visit(ReadInto{values, text}, key.member);
    }
    return values;
}

IniSection OptionsSettings::Section(const Values& values)
{
    IniSection section{kSection, {}};
    for (const Key& key : kKeys)
        section.entries.push_back({key.name, std::visit(WriteFrom{values}, key.member)});
    return section;
}


} // namespace tarvio::settings
