#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tarvio::timing {

/// Runs tasks later on the user-interface thread: the seam between code that waits and the
/// timers that make it wait, so that tests can move time on by hand (no real waiting).
class Scheduler {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Task = std::function<void()>;
    /// Names one scheduled task; 0 is never a task.
    using Id = std::uint64_t;

    virtual ~Scheduler() = default;

    /// The scheduler's monotonic time.
    virtual TimePoint Now() const = 0;
    /// Runs task once, delay (milliseconds, at least 0) from now; 0 runs it once the current
    /// turn of the event loop is over. Tasks fall due in the order of their times, and tasks
    /// of the same time in the order they were scheduled.
    virtual Id After(std::chrono::milliseconds delay, Task task) = 0;
    /// The task of id will not run; an id that ran or was cancelled already is ignored.
    virtual void Cancel(Id id) = 0;
};

} // namespace tarvio::timing
