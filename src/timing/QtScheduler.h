#pragma once

#include "Scheduler.h"

#include <memory>

namespace tarvio::timing {

/// The scheduler of the running program: Qt timers of the thread's event loop (one precise
/// single-shot timer per task). Needs a running Qt event loop for tasks to fall due; tasks
/// still pending when it ends never run.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    TimePoint Now() const override;
    Id After(std::chrono::milliseconds delay, Task task) override;
    void Cancel(Id id) override;

private:
    struct Timers;
    std::unique_ptr<Timers> timers_;
};

} // namespace tarvio::timing
