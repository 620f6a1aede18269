/*
 * Runs the hunt's log and estimate on scheduler tasks. Every change to the log (a bearing, the
 * options, a hand edit, an expiry) goes through Changed, which schedules the estimate, the
 * observers' redraw and the expiry sweep. Each of these is one pending task whose id is 0 when
 * none waits, and DelayAfter keeps each at least its interval after its last run. An estimate
 * replaces the shared result, sends status lines and tells the observers at once, taking over a
 * pending redraw. Observers are notified from a copy of the list and checked again, so one removed
 * during the loop is skipped.
 */
#include "HuntSession.h"

#include "HuntExport.h"

#include "host/HostFactory.h"
#include "host/LinkedHost.h"

#include <algorithm>
#include <set>

namespace tarvio {

std::chrono::system_clock::time_point HuntClock::Now() const
{
    // Without a followed host, this is the computer's clock.
    return linked_ != nullptr ? linked_->Now() : std::chrono::system_clock::now();
}

HuntSession::HuntSession(timing::Scheduler& scheduler, StatusLine statusLine)
    : scheduler_(scheduler), statusLine_(std::move(statusLine))
{
}

HuntSession::~HuntSession()
{
    // Each pending task's callback captures this, so all are cancelled here.
    for (const timing::Scheduler::Id task : {estimateTask_, showTask_, expiryTask_})
        if (task != 0)
            scheduler_.Cancel(task);
}

void HuntSession::Connect(host::HostFactory& factory)
{
    if (host::BearingFeed* feed = host::FindBearingFeed(factory))
        feed->AddListener(*this);
    clock_.Follow(host::FindLinkedHost(factory));
}

void HuntSession::ApplyOptions(const Options& options)
{
    // For example, 0 minutes becomes 1 and 2000 becomes 1440.
    const std::chrono::minutes window(std::clamp(options.intHuntMinutes, 1, 1440));
    std::vector<std::string> stations = hunt::ParseStationFilter(options.strHuntStations);
    // Comparing as sets ignores order and repeats, so "B,A,A" matches a filter of A and B and
    // changes nothing.
    const std::set<std::string, std::less<>> asSet(stations.begin(), stations.end());
    const bool sameStations = asSet == log_.Stations();
    if (window == log_.Window() && sameStations)
        return;
    if (window != log_.Window())
        log_.SetWindow(window);
    if (!sameStations)
        log_.SetStations(std::move(stations));
    Changed();
}

void HuntSession::BearingHeard(const observation::BearingObservation& bearing)
{
    // Add may leave the revision unchanged; then no task is scheduled.
    const std::uint64_t before = log_.Revision();
    log_.Add(bearing);
    if (log_.Revision() != before)
        Changed();
}

void HuntSession::LogChanged()
{
    Changed();
}

void HuntSession::Changed()
{
    ScheduleEstimate();
    ScheduleShow();
    ScheduleExpiry();
}

std::chrono::milliseconds HuntSession::DelayAfter(const std::optional<timing::Scheduler::TimePoint>& last,
                                                  std::chrono::milliseconds interval) const
{
    if (!last)
        return std::chrono::milliseconds(0);
    // For example, with a 1000 ms interval, a last run 300 ms ago gives 700 ms, one 1500 ms ago
    // gives 0, and no last run gives 0.
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.Now() - *last);
    return std::max(std::chrono::milliseconds(0), interval - since);
}

void HuntSession::ScheduleEstimate()
{
    if (estimateTask_ != 0)
        return;
    estimateTask_ = scheduler_.After(DelayAfter(lastEstimate_, kEstimateInterval), [this] {
        estimateTask_ = 0;
        Estimate();
    });
}

void HuntSession::Estimate()
{
    // Nothing new since the last result, or nothing at all yet: nothing to estimate.
    if (result_ ? result_->revision == log_.Revision() : log_.Size() == 0)
        return;
    // The time is taken before the estimate runs, so the next one is spaced from its start.
    lastEstimate_ = scheduler_.Now();
    // The result is shared and const, so a holder of the previous pointer keeps a whole old result
    // while result_ moves on.
    auto next = std::make_shared<const hunt::HuntResult>(hunt::RunEstimate(hunt::CollectHunt(log_)));
    // The lines compare the previous result with the new one, so they must be made before result_
    // is replaced.
    const std::vector<std::string> lines = hunt::StatusLines(result_.get(), *next);
    result_ = std::move(next);
    // The observers see the log as the result has it: what waited to be shown goes with it.
    if (showTask_ != 0) {
        scheduler_.Cancel(showTask_);
        showTask_ = 0;
    }
    // The next LogShown then waits a full kShowInterval after this result.
    lastShow_ = scheduler_.Now();
    if (statusLine_)
        for (const std::string& line : lines)
            statusLine_(line);
    const std::vector<Observer*> observers = observers_;
    for (Observer* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->ResultChanged();
}

void HuntSession::ScheduleShow()
{
    if (showTask_ != 0)
        return;
    showTask_ = scheduler_.After(DelayAfter(lastShow_, kShowInterval), [this] {
        showTask_ = 0;
        Show();
    });
}

void HuntSession::Show()
{
    lastShow_ = scheduler_.Now();
    const std::vector<Observer*> observers = observers_;
    for (Observer* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->LogShown();
}

void HuntSession::ScheduleExpiry()
{
    // The sweep runs only while the log holds entries; once it is empty, only a later Changed
    // starts it again.
    if (expiryTask_ != 0 || log_.Size() == 0)
        return;
    expiryTask_ = scheduler_.After(kExpiryInterval, [this] {
        expiryTask_ = 0;
        Expire();
    });
}

void HuntSession::Expire()
{
    const std::uint64_t before = log_.Revision();
    log_.Expire(Now());
    // An emptied log is estimated once more: the estimate is lost.
    if (log_.Revision() != before)
        Changed();
    // Expire re-arms itself each interval until ScheduleExpiry finds the log empty.
    ScheduleExpiry();
}

void HuntSession::AddObserver(Observer& observer)
{
    // Adding an observer twice keeps one entry, so it hears each change once.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void HuntSession::RemoveObserver(Observer& observer)
{
    std::erase(observers_, &observer);
}

std::optional<HuntFix> HuntSession::Fix()
{
    // With no result, or a result without an estimate, there is no fix.
    if (!result_ || !result_->outcome.estimate)
        return std::nullopt;
    const estimate::HuntEstimate& found = *result_->outcome.estimate;
    return HuntFix{found.fix, found.ellipse.semiMajor, found.ellipse.semiMinor};
}

bool HuntSession::HasBearings() const
{
    bool any = false;
    // The lambda visits every entry and sets the flag if any one passes the station filter.
    log_.ForEach([this, &any](const hunt::LogEntry& entry) { any = any || log_.Included(entry); });
    return any;
}

exporting::HuntRecord HuntSession::Record()
{
    return ExportHunt(log_, result_.get(), Now(), colours_);
}

} // namespace tarvio
