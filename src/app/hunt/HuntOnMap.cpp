/*
 * Keeps the map's hunt overlay in step with the session as its observer. Log and result changes
 * rebuild the history drawing, and a one-shot task refades its lines once per interval while any
 * remain. Results reach the probability layer through a throttled task that waits while a
 * computation runs. A task id of 0 means none is pending, which both prevents duplicates and tells
 * the destructor what to cancel.
 */
#include "HuntOnMap.h"

#include <algorithm>

namespace tarvio {

HuntOnMap::HuntOnMap(HuntSession& session, mapscene::OverlayScene& scene, timing::Scheduler& scheduler,
                     std::unique_ptr<huntmap::Executor> executor, huntmap::ProbabilityLayer::Compute compute)
    : session_(session), scheduler_(scheduler), overlay_(scene, std::move(executor), std::move(compute))
{
    // The first draw and forward start the overlay from whatever the session already holds.
    session_.AddObserver(*this);
    Redraw();
    ForwardResult();
}

HuntOnMap::~HuntOnMap()
{
    session_.RemoveObserver(*this);
    // Pending callbacks capture this, so they are cancelled before the object goes.
    for (const timing::Scheduler::Id task : {fadeTask_, probabilityTask_})
        if (task != 0)
            scheduler_.Cancel(task);
}

void HuntOnMap::ShowProbability(bool shown)
{
    overlay_.ShowProbability(shown);
}

void HuntOnMap::ResultChanged()
{
    Redraw();
    ScheduleProbability();
}

void HuntOnMap::Redraw()
{
    hunt::HuntMap map = hunt::MakeHuntMap(session_.Log(), session_.Result().get(), session_.Now(), session_.Colours());
    const bool empty = map.lines.empty() && !map.estimate;
    // Once something has been shown, an emptied hunt is still handed to the overlay, which then
    // draws the empty history.
    if (empty && !everShown_)
        return;
    everShown_ = true;
    map_ = std::move(map);
    overlay_.ShowHunt(map_);
    ScheduleFade();
}

void HuntOnMap::ScheduleFade()
{
    if (fadeTask_ != 0 || map_.lines.empty())
        return;
    // The id is cleared before Fade, so Fade's own ScheduleFade can queue the next pass.
    fadeTask_ = scheduler_.After(kFadeInterval, [this] {
        fadeTask_ = 0;
        Fade();
    });
}

void HuntOnMap::Fade()
{
    if (map_.lines.empty())
        return;
    // FadeLines changes map_ in place from the hunt's time and the log's window.
    hunt::FadeLines(map_, session_.Now(), session_.Log().Window());
    overlay_.ShowHunt(map_);
    ScheduleFade();
}

void HuntOnMap::ScheduleProbability()
{
    if (probabilityTask_ != 0)
        return;
    std::chrono::milliseconds delay(0);
    if (lastForward_) {
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.Now() - *lastForward_);
        // For example, a forward 100 ms ago gives a delay of 150 ms, and one 300 ms ago gives 0.
        delay = std::max(std::chrono::milliseconds(0), kProbabilityInterval - since);
    }
    probabilityTask_ = scheduler_.After(delay, [this] {
        probabilityTask_ = 0;
        ForwardResult();
    });
}

void HuntOnMap::ForwardResult()
{
    const huntmap::ProbabilityLayer& probability = overlay_.Probability();
    if (probability.Shown() && probability.Computing()) {
        // Let the running computation finish; the latest result follows it.
        lastForward_ = scheduler_.Now();
        ScheduleProbability();
        return;
    }
    lastForward_ = scheduler_.Now();
    overlay_.SetResult(session_.Result().get());
}

} // namespace tarvio
