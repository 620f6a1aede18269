#include "QtScheduler.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <map>

namespace tarvio::timing {

/// The pending timers by task id; the owner object parents them all.
struct QtScheduler::Timers {
    QObject owner;
    std::map<Id, QTimer*> pending;
    Id lastId = 0;
};

QtScheduler::QtScheduler() : timers_(std::make_unique<Timers>()) {}

QtScheduler::~QtScheduler() = default;

Scheduler::TimePoint QtScheduler::Now() const { return std::chrono::steady_clock::now(); }

Scheduler::Id QtScheduler::After(std::chrono::milliseconds delay, Task task)
{
    const Id id = ++timers_->lastId;
    auto* timer = new QTimer(&timers_->owner);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &timers_->owner, [this, id, task = std::move(task)] {
        const auto found = timers_->pending.find(id);
        if (found == timers_->pending.end())
            return;
        found->second->deleteLater();
        timers_->pending.erase(found);
        task();
    });
    timers_->pending.emplace(id, timer);
    timer->start(std::max<std::chrono::milliseconds>(delay, std::chrono::milliseconds(0)));
    return id;
}

void QtScheduler::Cancel(Id id)
{
    const auto found = timers_->pending.find(id);
    if (found == timers_->pending.end())
        return;
    found->second->stop();
    found->second->deleteLater();
    timers_->pending.erase(found);
}

} // namespace tarvio::timing
