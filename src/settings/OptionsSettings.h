#pragma once

#include <string>

namespace tarvio::settings {

/// Section OPTIONS of the settings file: the options that came after section SETUP was fixed
/// at its nine keys. Read once at start-up, written at shutdown and by Save settings.
class OptionsSettings {
public:
    /// The options of the section.
    struct Values {
        bool plotOnNewData = false; ///< PlotOnNewData: plot when new bearings arrive
    };

    /// iniPath: the settings file.
    explicit OptionsSettings(std::string iniPath) : iniPath_(std::move(iniPath)) {}

    /// Reads the section, each missing key (or key holding its default) written back with its
    /// default (FALSE).
    Values Load() const;
    /// Writes the section. Write failures are ignored.
    void Save(const Values& values) const;

private:
    std::string iniPath_;
};

} // namespace tarvio::settings
