#pragma once

#include "HuntWindowKeeper.h"
#include "MainWindow.h"
#include "MainWindowPlacement.h"
#include "ProgramShutdown.h"

#include "app/form/OptionMenu.h"
#include "app/hunt/HuntSession.h"
#include "app/hunt/OwnStation.h"
#include "app/hostlink/HostLink.h"
#include "app/plot/ProgramState.h"
#include "app/settings/ProgramSettings.h"
#include "app/startup/ProgramPaths.h"
#include "settings/SettingsFile.h"
#include "timing/QtScheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvio {

/// The running program's parts, wired together: its state, the Options menu's state, the main
/// window that shows them, the settings that start-up reads once and the shutdown writes, the
/// host link that plots with it all and receives the host's events, the hunt (the session that
/// hears the host's bearing feed, our own DF station, the hunt window of File > Hunt…), and the
/// shutdown that runs when the window closes. The plot command runs from the window's Plot menu
/// and Enter; the host's UIView32IsClosing closes the window.
///
/// Once start-up has made the host (before its first connection) the hunt listens to its
/// bearing feed and keeps its time, and our DF station starts from section DF (nothing for
/// Source=none). The hunt's status lines and our DF station's go into the status log through
/// the host link, after the lines of a command or event that runs. The options HuntMinutes and
/// HuntStations follow the settings read and the hunt window; the hunt window closes first at
/// shutdown, so that its placement is written before the settings are saved.
class Program {
public:
    /// Makes the host that start-up connects to from the settings file as start-up read it
    /// (section HOST); throws like HostLink::CreateApplication.
    using SettingsHostMaker = ProgramSettings::HostMaker;

    /// strTitle: the program's title. paths: the files beside the executable. makeHost: the
    /// host that start-up connects to; section DF of the settings is read right after it is made.
    Program(std::string strTitle, ProgramPaths paths, SettingsHostMaker makeHost);
    /// The same with a host made without the settings (a test's host).
    Program(std::string strTitle, ProgramPaths paths, HostLink::HostMaker makeHost);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ProgramState& State() { return state_; }
    MainWindow& Window() { return window_; }
    ProgramSettings& Settings() { return settings_; }
    HostLink& Link() { return link_; }
    HuntSession& Hunt() { return hunt_; }
    HuntWindowKeeper& HuntWindows() { return huntWindow_; }
    /// Our DF station, once start-up has made the host; nullptr before.
    OwnStation* DfStation() { return ownStation_.get(); }
    /// The program's scheduler (the map's hunt runs on it too).
    timing::Scheduler& Scheduler() { return scheduler_; }

private:
    /// Start-up made the host: the hunt hears it, our DF station starts.
    void HostMade(host::HostFactory& factory);

    timing::QtScheduler scheduler_;
    ProgramState state_;
    OptionMenu optionMenu_;
    MainWindow window_;
    MainWindowPlacement placement_;
    ProgramSettings settings_;
    HuntSession hunt_; ///< outlives the host's factory, whose feed it listens to
    HostLink link_;
    std::unique_ptr<OwnStation> ownStation_; ///< uses the host's linked side: goes before the host link
    HuntWindowKeeper huntWindow_;
    ProgramShutdown shutdown_;
};

} // namespace tarvio
