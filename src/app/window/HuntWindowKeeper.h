#pragma once

#include "app/hunt/HuntSession.h"
#include "core/Options.h"
#include "timing/Scheduler.h"

#include <QPointer>

#include <string>

namespace tarvio {

class HuntWindow;

/// The hunt window in the running program: File > Hunt… opens it, or closes it when it is open
/// (Toggle). It shows the hunt session's log with the latest result (SetResult on each new
/// result, Refresh when the log changed); what the user changes there goes to the session
/// (LogChanged: estimate again) and, for the window length and the station filter, to the
/// options HuntMinutes and HuntStations, which the settings save. Its placement is read from
/// section HUNT when it opens and written there when it closes, by any road.
///
/// Everything on the user-interface thread; the session, options and scheduler outlive this
/// object, which closes the window when it is destroyed.
class HuntWindowKeeper final : private HuntSession::Observer {
public:
    /// iniPath: the settings file (section HUNT).
    HuntWindowKeeper(HuntSession& session, Options& options, timing::Scheduler& scheduler, std::string iniPath);
    ~HuntWindowKeeper() override;
    HuntWindowKeeper(const HuntWindowKeeper&) = delete;
    HuntWindowKeeper& operator=(const HuntWindowKeeper&) = delete;

    /// File > Hunt…: opens the window, or closes it when it is open.
    void Toggle();
    /// Closes the window when it is open (the shutdown), storing its placement.
    void Close();
    /// The open hunt window, or nullptr.
    HuntWindow* Window() const;

private:
    void LogShown() override;
    void ResultChanged() override;
    void Open();

    HuntSession& session_;
    Options& options_;
    timing::Scheduler& scheduler_;
    std::string iniPath_;
    QPointer<HuntWindow> window_; ///< the window made last, also once closed until it is deleted
    bool open_ = false;           ///< window_ is open (its Closed not called yet)
};

} // namespace tarvio
