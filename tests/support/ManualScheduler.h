#pragma once

// Time that moves only when a test moves it: a scheduler whose tasks run when the test advances
// its time (ManualClock.h has the UTC clock that goes with it).

#include "timing/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace tarvio::test {

class ManualScheduler final : public timing::Scheduler {
public:
    TimePoint Now() const override { return now_; }

    Id After(std::chrono::milliseconds delay, Task task) override
    {
        const Id id = ++lastId_;
        requested.push_back(delay);
        tasks_.emplace(Key{now_ + std::max(delay, std::chrono::milliseconds(0)), id}, std::move(task));
        return id;
    }

    void Cancel(Id id) override
    {
        std::erase_if(tasks_, [id](const auto& entry) { return entry.first.second == id; });
    }

    /// The end of the current turn of the event loop: runs every task that is due now, also
    /// those that the tasks schedule for now.
    void EndTurn() { AdvanceTo(now_); }

    /// Moves time on by step, running each task as its time comes, in order.
    void Advance(std::chrono::milliseconds step) { AdvanceTo(now_ + step); }

    /// Time since the scheduler was made.
    std::chrono::milliseconds Elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - TimePoint());
    }

    /// Tasks scheduled and not yet run or cancelled.
    std::size_t Pending() const { return tasks_.size(); }

    /// The delay of every task scheduled so far, in order.
    std::vector<std::chrono::milliseconds> requested;

private:
    using Key = std::pair<TimePoint, Id>;

    void AdvanceTo(TimePoint end)
    {
        while (!tasks_.empty() && tasks_.begin()->first.first <= end) {
            const auto first = tasks_.begin();
            now_ = first->first.first;
            Task task = std::move(first->second);
            tasks_.erase(first);
            task();
        }
        now_ = end;
    }

    TimePoint now_{};
    Id lastId_ = 0;
    std::map<Key, Task> tasks_;
};

} // namespace tarvio::test
