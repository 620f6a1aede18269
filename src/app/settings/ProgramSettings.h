#pragma once

#include "SettingsWindow.h"

#include "app/form/OptionMenu.h"
#include "app/plot/PlotControls.h"
#include "app/plot/ProgramState.h"
#include "app/startup/ProgramPaths.h"
#include "df/station/DfSettings.h"
#include "host/HostFactory.h"
#include "settings/SettingsFile.h"
#include "settings/keys/SettingKey.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvio {

/// The program's settings: the owner of the settings file as start-up reads it, once, into a
/// value object (settings::SettingsFile) that every section read at start-up comes from, in the
/// order a new file gets them: SETUP and OPTIONS (LoadCreatingDefaults), HOST when the host is
/// made, DF after it (MakeHostCreatingDefaults). The keys that start-up creates are written in one
/// replacement of the file once the host is made, or has failed. What it reads it applies to the
/// main window (through SettingsWindow), the options (through the option menu, whose check
/// marks follow) and the station table; it writes SETUP and OPTIONS back at shutdown and by Save
/// settings. No widgets: tested without a window. Everything runs on the user-interface thread.
class ProgramSettings {
public:
    /// Makes the host from the settings file as start-up read it (section HOST: MakeHost),
    /// creating the section's missing keys there; throws like HostLink::CreateApplication.
    using HostMaker = std::function<std::unique_ptr<host::HostFactory>(settings::SettingsFile& file)>;

    /// paths: the files beside the executable. state, menu, window, controls: outlive this
    /// object; controls give the call-sign boxes and the status log. read: how the file's bytes
    /// are had (empty: the system's; a test counts the reads).
    ProgramSettings(ProgramPaths paths, ProgramState& state, OptionMenu& menu, SettingsWindow& window,
                    const PlotControls& controls, settings::SettingsFile::ReadBytes read = {});

    /// Start-up: reads the settings file and, from it, sections SETUP and OPTIONS, each missing
    /// key (or key holding exactly its default) created with its default in the settings as
    /// read (written with the sections read after them: MakeHostCreatingDefaults). Applies them:
    /// the window's position and minimized state, the option menu's selections and options, the
    /// station table's call-signs and the export file (a relative path taken from the program's
    /// folder). A file that exists but cannot be read gives one line in the status log; the
    /// defaults are used and nothing is ever written.
    void LoadCreatingDefaults();

    /// Start-up's connection to the host: makes it with makeHost from the settings as
    /// LoadCreatingDefaults read them (read now when it has not run), then reads section DF,
    /// every missing key created with its default. Whatever happens, the keys that start-up
    /// created are then written, in one replacement of the file. Throws what makeHost throws, and
    /// df::DfSettingsError naming the first key of section DF whose value cannot be used; nothing
    /// the host does is started before it returns.
    std::unique_ptr<host::HostFactory> MakeHostCreatingDefaults(const HostMaker& makeHost);

    /// Section DF as MakeHostCreatingDefaults read it; the defaults before.
    const df::DfSettings& Df() const { return df_; }
    /// MyCall of section HOST as MakeHostCreatingDefaults found it once the host was made, in
    /// upper case as the live host reads it (the station of our own DF bearings); N0CALL before.
    const std::string& MyCall() const { return myCall_; }

    /// Writes sections SETUP (from the window, the options and the station table) and OPTIONS
    /// (the added options; a path as it was read) in one replacement of the file: a crash
    /// leaves the whole old or the whole new one. One line that says why the settings could
    /// not be saved; empty when they were.
    std::string Save();

    /// File > Save settings: the call-signs as they stand in the boxes go into the station
    /// table, then Save; a failure is one line in the status log.
    void SaveCommand();

private:
    /// The settings file as start-up read it; read now when it has not.
    settings::SettingsFile& File();

    ProgramPaths paths_;
    ProgramState& state_;
    OptionMenu& menu_;
    SettingsWindow& window_;
    const PlotControls& controls_;
    settings::SettingsFile::ReadBytes read_;
    std::optional<settings::SettingsFile> file_;
    settings::SectionTexts optionsAsRead_; ///< section OPTIONS as read, for its paths written back
    df::DfSettings df_;
    std::string myCall_ = "N0CALL";
};

} // namespace tarvio
