#pragma once

#include "app/plot/PlotHunt.h"
#include "aprs/Clock.h"
#include "core/Options.h"
#include "host/BearingFeed.h"
#include "hunt/BearingLog.h"
#include "huntview/HuntView.h"
#include "timing/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvio {

namespace host {
class HostFactory;
class LinkedHost;
} // namespace host

/// The hunt's time: the linked side's Now() of a host that has one (the live host: the
/// computer's clock, or a replay's time while it replays), else the computer's clock. The
/// clock of the hunt window, the log's expiry, the map's fading, the DF source's bearings.
class HuntClock final : public aprs::Clock {
public:
    std::chrono::system_clock::time_point Now() const override;
    /// The host whose time to keep from now on (nullptr: the computer's clock); outlives its use.
    void Follow(const host::LinkedHost* linked) { linked_ = linked; }

private:
    const host::LinkedHost* linked_ = nullptr;
};

/// The program's hunt, without a window: it owns the hunt's bearing log, the stations' colours
/// that the hunt window and the map share, and the latest estimate's result; it hears the host's
/// bearing feed and our own DF station, estimates again when the log changes, and logs each new
/// result's status lines.
///
/// - **The log**: every bearing heard goes in (BearingLog::Add); its window and station filter
///   follow the options HuntMinutes and HuntStations (ApplyOptions). Once a second while the
///   log holds bearings, what is older than the window before Now() leaves it.
/// - **The estimate** runs when the log changed (a bearing heard or expired, the options, the
///   hunt window's LogChanged), on the user-interface thread (the estimate of 1,000 bearings
///   takes about a millisecond), at most once per kEstimateInterval: the first change after a
///   quiet interval is estimated at the end of the current turn of the event loop (a burst of
///   bearings in one turn, as a replay at speed 0 plays them, is estimated once); later ones wait
///   until the interval is over, and then the log as it stands is estimated (the latest wins).
///   A log that did not change since the last result is not estimated again.
/// - **Status lines**: hunt::StatusLines of the previous and the new result, each a line of its
///   own through statusLine ("Hunt estimate 52.02.70N, 005.19.80E ±120 × 80 m (95 %)",
///   "PA3DFC 14:02 rejected: 63° off the estimate").
/// - **Observers** (the hunt window, the map) hear of a new result at once (ResultChanged) and
///   of the log's other changes at most once per kShowInterval (LogShown).
///
/// Everything runs on the user-interface thread; the scheduler outlives the session. The
/// session must outlive the host factory whose feed it listens to (the feed's rule), and is
/// never removed from it.
class HuntSession final : public host::BearingListener, public PlotHunt {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    /// One status line for the main window's log (UTF-8, no line break).
    using StatusLine = std::function<void(const std::string& line)>;

    static constexpr std::chrono::milliseconds kEstimateInterval{1000};
    static constexpr std::chrono::milliseconds kShowInterval{250};
    static constexpr std::chrono::milliseconds kExpiryInterval{1000};

    /// Told of the hunt's changes; added with AddObserver, removed before it is destroyed.
    class Observer {
    public:
        virtual ~Observer() = default;
        /// The log changed (a bearing heard, expired, the options); the result did not.
        virtual void LogShown() = 0;
        /// A new result (Result()); the log may have changed too.
        virtual void ResultChanged() = 0;
    };

    HuntSession(timing::Scheduler& scheduler, StatusLine statusLine);
    ~HuntSession() override;
    HuntSession(const HuntSession&) = delete;
    HuntSession& operator=(const HuntSession&) = delete;

    /// Hears factory's host: adds itself to its bearing feed (a host without one gives the hunt
    /// nothing) and keeps its time from its linked side (without one: the computer's clock).
    /// Call before the first connection to the host, whose timeline or links start then.
    void Connect(host::HostFactory& factory);

    /// The hunt's time now, UTC.
    TimePoint Now() const { return clock_.Now(); }
    const aprs::Clock& Clock() const { return clock_; }

    /// The options HuntMinutes (the log's window, held between 1 and 1440 minutes) and
    /// HuntStations (the station filter, ParseStationFilter) applied to the log; the estimate
    /// runs again when they changed it.
    void ApplyOptions(const Options& options);

    /// A bearing heard (the host's feed) or taken by our own DF station: into the log.
    void BearingHeard(const observation::BearingObservation& bearing) override;
    /// The log was changed by hand (the hunt window): estimate again and tell the observers.
    void LogChanged();

    hunt::BearingLog& Log() { return log_; }
    const hunt::BearingLog& Log() const { return log_; }
    hunt::StationColours& Colours() { return colours_; }
    /// The latest estimate's result; nullptr before the first.
    const std::shared_ptr<const hunt::HuntResult>& Result() const { return result_; }
    /// Whether an estimate waits for its time.
    bool EstimatePending() const { return estimateTask_ != 0; }

    void AddObserver(Observer& observer);
    void RemoveObserver(Observer& observer);

    // What the plot command asks of the hunt.
    std::optional<HuntFix> Fix() override;
    bool HasBearings() const override;
    exporting::HuntRecord Record() override;

private:
    /// The log changed: an estimate and the observers, each by its interval.
    void Changed();
    void ScheduleEstimate();
    void Estimate();
    void ScheduleShow();
    void Show();
    void ScheduleExpiry();
    void Expire();
    /// The delay that keeps interval after last (none: at once).
    std::chrono::milliseconds DelayAfter(const std::optional<timing::Scheduler::TimePoint>& last,
                                         std::chrono::milliseconds interval) const;

    timing::Scheduler& scheduler_;
    StatusLine statusLine_;
    HuntClock clock_;
    hunt::BearingLog log_;
    hunt::StationColours colours_;
    std::shared_ptr<const hunt::HuntResult> result_;
    std::vector<Observer*> observers_;

    timing::Scheduler::Id estimateTask_ = 0;
    timing::Scheduler::Id showTask_ = 0;
    timing::Scheduler::Id expiryTask_ = 0;
    std::optional<timing::Scheduler::TimePoint> lastEstimate_;
    std::optional<timing::Scheduler::TimePoint> lastShow_;
};

} // namespace tarvio
