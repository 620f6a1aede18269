#pragma once

// The UTC clock of the station table that moves with a ManualScheduler.

#include "aprs/Clock.h"
#include "support/ManualScheduler.h"

#include <chrono>

namespace tarvio::test {

/// UTC that moves with a ManualScheduler: start plus the scheduler's elapsed time.
class ManualClock final : public aprs::Clock {
public:
    /// start: the UTC time when the scheduler's time was zero (default 2024-05-16 14:03:00 UTC).
    explicit ManualClock(const ManualScheduler& scheduler,
                         std::chrono::system_clock::time_point start = std::chrono::sys_days{std::chrono::year{2024} /
                                                                                             5 / 16} +
                                                                       std::chrono::hours(14) + std::chrono::minutes(3))
        : scheduler_(scheduler), start_(start)
    {
    }
    std::chrono::system_clock::time_point Now() const override { return start_ + scheduler_.Elapsed(); }

private:
    const ManualScheduler& scheduler_;
    std::chrono::system_clock::time_point start_;
};

} // namespace tarvio::test
