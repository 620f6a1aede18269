#include "AddedOptions.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QString>

#include <array>
#include <charconv>
#include <optional>

namespace tarvio {

namespace {

using settings::ValueType;

const std::array kAddedOptions{
    AddedOption{{"PlotOnNewData", ValueType::TrueWord, "FALSE",
                 "Options > Plot when new bearings arrive: plot when a packet changed one of the three stations"},
                &Options::blnPlotOnNewData,
                "Plot when new bearings arrive",
                "mnuOptionsPlotOnNewData",
                OptionPlace::BesideReplot},
    AddedOption{{"BestEstimate", ValueType::TrueWord, "FALSE",
                 "Options > Best estimate: draw and log the best estimate after each plot"},
                &Options::blnBestEstimate,
                "Best estimate",
                "mnOptionsBestEstimate",
                OptionPlace::AtTheEnd},
    AddedOption{{"ExportFile", ValueType::Path, "", "a file that every plot run replaces with its export"},
                &Options::strExportFile},
    AddedOption{{"PublishHuntEstimate", ValueType::TrueWord, "FALSE",
                 "Options > Publish the hunt estimate: the fix object goes to the hunt estimate instead of the "
                 "classic fix"},
                &Options::blnPublishHuntEstimate,
                "Publish the hunt estimate",
                "mnuOptionsPublishHuntEstimate",
                OptionPlace::BesideReplot},
    AddedOption{{"ProbabilityMap", ValueType::TrueWord, "FALSE",
                 "Options > Probability map: the map shows where the hunt's bearings put the transmitter"},
                &Options::blnProbabilityMap,
                "Probability map",
                "mnuOptionsProbabilityMap",
                OptionPlace::BesideReplot},
    AddedOption{{"HuntMinutes", ValueType::WholeNumber, "30",
                 "the hunt window's length: bearings heard longer ago leave the hunt, 1 to 1440 minutes"},
                &Options::intHuntMinutes,
                nullptr,
                nullptr,
                OptionPlace::AtTheEnd,
                1,
                1440},
    AddedOption{{"HuntStations", ValueType::Text, "",
                 "the hunt's station filter: call-signs separated by commas; empty: every station heard"},
                &Options::strHuntStations},
};

/// A whole number from the start of text (blanks around it allowed), or none.
std::optional<int> OptionNumber(const std::string& text)
{
    const std::string trimmed = QString::fromStdString(text).trimmed().toStdString();
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (error != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty())
        return std::nullopt;
    return value;
}

/// text from folder: as it stands when absolute.
std::string FromFolder(const std::string& folder, const std::string& text)
{
    return QDir(QString::fromStdString(folder)).absoluteFilePath(QString::fromStdString(text)).toStdString();
}

} // namespace

std::span<const AddedOption> AddedOptions()
{
    return kAddedOptions;
}

bool IsOn(const AddedOption& option, const Options& options)
{
    return options.*std::get<bool Options::*>(option.value);
}

settings::SectionTexts ReadAddedOptionsCreatingDefaults(settings::SettingsFile& file, Options& options,
                                                        const std::string& programFolder)
{
    settings::SectionTexts texts = file.ReadCreatingDefaults(kOptionsSection, settings::KeyDefaults(AddedOptions()));
    for (const AddedOption& option : AddedOptions()) {
        const std::string& text = texts.Text(option.key);
        if (const auto* flag = std::get_if<bool Options::*>(&option.value))
            options.**flag = settings::IsTrueWord(text);
        else if (const auto* member = std::get_if<std::string Options::*>(&option.value))
            options.**member = option.type == ValueType::Path && !text.empty() ? FromFolder(programFolder, text) : text;
        else if (const auto* number = std::get_if<int Options::*>(&option.value)) {
            const std::optional<int> read = OptionNumber(text);
            options.**number = read && *read >= option.minimum && *read <= option.maximum
                                   ? *read
                                   : OptionNumber(std::string(option.defaultValue)).value_or(option.minimum);
        }
    }
    return texts;
}

settings::IniSection AddedOptionsSection(const Options& options, const settings::SectionTexts& asRead)
{
    settings::IniSection section{std::string(kOptionsSection), {}};
    for (const AddedOption& option : AddedOptions())
        section.entries.push_back({std::string(option.key), option.type == ValueType::Path
                                                                ? asRead.Text(option.key)
                                                                : OptionText(option, options)});
    return section;
}

std::string OptionText(const AddedOption& option, const Options& options)
{
    if (const auto* flag = std::get_if<bool Options::*>(&option.value))
        return settings::BoolToWord(options.**flag);
    if (const auto* number = std::get_if<int Options::*>(&option.value))
        return std::to_string(options.**number);
    return options.*std::get<std::string Options::*>(option.value);
}

} // namespace tarvio
