#pragma once

#include "IniFile.h"

#include <string>
#include <system_error>

namespace tarvio::settings {

/// Section OPTIONS of the settings file: the options added beside the classic ones, so that
/// section SETUP keeps exactly its nine keys. Read once at start-up (each missing key is
/// created with its default) and written at shutdown and by Save settings, after SETUP and with it.
///
/// To add an option: a member in Values and one row in the key table of OptionsSettings.cpp.
class OptionsSettings {
public:
    /// The section's values, one member per key.
    struct Values {
        bool plotOnNewData = false; ///< PlotOnNewData: plot when new bearings arrive (default FALSE)
        bool bestEstimate = false; ///< BestEstimate: draw and log the best estimate (default FALSE)
        std::string exportFile;    ///< ExportFile: the file each plot run replaces, as written (default empty: none)
    };

    /// iniPath: the settings file.
    explicit OptionsSettings(std::string iniPath);

    /// Reads every key of the section in the table's order; a missing key (or one holding its
    /// default) is written back with its default. Yes/no keys take the true words (IsTrueWord).
    Values Load() const;

    /// Every key of the section in the table's order, to be written with section SETUP in one
    /// replacement of the file (SetupSettings::Save).
    static IniSection Section(const Values& values);

private:
    std::string iniPath_;
};

} // namespace tarvio::settings
