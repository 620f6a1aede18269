#include "OptionsSettings.h"

#include "IniFile.h"

namespace tarvio::settings {

namespace {

constexpr const char* kSection = "OPTIONS";

} // namespace

OptionsSettings::Values OptionsSettings::Load() const
{
    Values values;
    values.plotOnNewData = IsTrueWord(ReadIniSetting(iniPath_, kSection, "PlotOnNewData", "FALSE"));
    return values;
}

void OptionsSettings::Save(const Values& values) const
{
    WriteIniValue(iniPath_, kSection, "PlotOnNewData", BoolToWord(values.plotOnNewData));
}

} // namespace tarvio::settings
