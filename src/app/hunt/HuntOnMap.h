#pragma once

#include "HuntSession.h"

#include "huntmap/Executor.h"
#include "huntmap/HuntOverlay.h"
#include "huntmap/ProbabilityLayer.h"
#include "huntview/HuntView.h"
#include "timing/Scheduler.h"

#include <chrono>
#include <memory>
#include <optional>

namespace tarvio::mapscene {
class OverlayScene;
} // namespace tarvio::mapscene

namespace tarvio {

/// The hunt on the host's map: keeps a huntmap::HuntOverlay on the map window's OverlayScene up
/// to date with the hunt session.
///
/// - The history (hunt::MakeHuntMap of the log and the latest result at the hunt's time) is
///   shown again whenever the session says the log or the result changed (at most four times a
///   second, the session's kShowInterval), and faded once per kFadeInterval while it has lines.
///   Nothing is set on the scene while the hunt has never had anything to show, so that a map
///   without a hunt is drawn as ever.
/// - The probability map's bearings follow the session's results, but at most once per
///   kProbabilityInterval and never while the map of the bearings before is still being
///   computed: a newer result makes a running computation stale, and results coming faster than
///   it computes would never let one finish. The latest result waits and goes when the
///   computation is done.
/// - ShowProbability follows the option "Probability map".
///
/// Everything runs on the user-interface thread. The session, the scene and the scheduler
/// outlive this object.
class HuntOnMap final : private HuntSession::Observer {
public:
    static constexpr std::chrono::milliseconds kFadeInterval{1000};
    static constexpr std::chrono::milliseconds kProbabilityInterval{250};

    /// executor, compute: where and how the probability map is computed (the program:
    /// huntmap::MakeThreadExecutor() and estimate::ComputeProbabilityMap).
    HuntOnMap(HuntSession& session, mapscene::OverlayScene& scene, timing::Scheduler& scheduler,
              std::unique_ptr<huntmap::Executor> executor,
              huntmap::ProbabilityLayer::Compute compute = &estimate::ComputeProbabilityMap);
    ~HuntOnMap() override;
    HuntOnMap(const HuntOnMap&) = delete;
    HuntOnMap& operator=(const HuntOnMap&) = delete;

    /// Whether the probability map is shown (Options "Probability map").
    void ShowProbability(bool shown);

    /// What the map shows of the hunt's history now.
    const hunt::HuntMap& Shown() const { return map_; }
    const huntmap::HuntOverlay& Overlay() const { return overlay_; }

private:
    void LogShown() override { Redraw(); }
    void ResultChanged() override;

    /// The history from the log and the result now.
    void Redraw();
    void ScheduleFade();
    void Fade();
    void ScheduleProbability();
    /// Hands the latest result to the probability map, unless it is still computing.
    void ForwardResult();

    HuntSession& session_;
    timing::Scheduler& scheduler_;
    huntmap::HuntOverlay overlay_;
    hunt::HuntMap map_;
    bool everShown_ = false;
    timing::Scheduler::Id fadeTask_ = 0;
    timing::Scheduler::Id probabilityTask_ = 0;
    std::optional<timing::Scheduler::TimePoint> lastForward_;
};

} // namespace tarvio
