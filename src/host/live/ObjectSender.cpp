#include "ObjectSender.h"

#include "host/live/link/Link.h"

#include <algorithm>

namespace tarvio::live {

namespace {

/// Any fixed time: reports encoded with it differ only in what is on the air.
constexpr std::chrono::system_clock::time_point kTextTime{};

} // namespace

ObjectSender::ObjectSender(const std::string& myCall, const std::string& path, std::vector<Link*> links,
                           timing::Scheduler& scheduler, const aprs::Clock& clock,
                           std::function<void(const std::string&)> status)
    : ourCall_(myCall), scheduler_(scheduler), clock_(clock), status_(std::move(status))
{
    std::erase_if(links, [](const Link* link) { return !link->Transmits(); });
    links_ = std::move(links);
    aprs::Result<aprs::FrameBuilder> builder = aprs::FrameBuilder::Create(myCall, path);
    if (builder) {
        builder_ = builder.Value();
        ourCall_ = builder_->MyCall().Text();
    } else {
        refusal_ = builder.Failure().text;
    }
}

ObjectSender::~ObjectSender()
{
    for (const auto& [name, entry] : objects_) {
        scheduler_.Cancel(entry.repeat);
        scheduler_.Cancel(entry.kill);
    }
}

std::int16_t ObjectSender::Create(const aprs::ObjectReport& report)
{
    if (!builder_) {
        status_(report.name + " not transmitted: " + refusal_);
        return kRefused;
    }
    aprs::ObjectReport live = report;
    live.live = true;
    const aprs::Result<std::string> text = aprs::EncodeObjectReport(live, kTextTime);
    if (!text) {
        status_(report.name + " not transmitted: " + text.Failure().text);
        return kRefused;
    }
    auto [found, added] = objects_.try_emplace(live.name);
    Entry& entry = found->second;
    if (!added) {
        scheduler_.Cancel(entry.kill);
        entry.kill = 0;
        if (entry.state != State::Killing && entry.text == text.Value()) {
            // The same report is on the air: it keeps its schedule.
            entry.report = live;
            entry.state = State::Live;
            return 0;
        }
        scheduler_.Cancel(entry.repeat);
    }
    entry.report = live;
    entry.text = text.Value();
    entry.state = State::Live;
    entry.interval = kFirstRepeat;
    entry.killsLeft = 0;
    Transmit(entry);
    ScheduleRepeat(live.name, entry);
    return 0;
}

void ObjectSender::Remove(const std::string& name)
{
    const auto found = objects_.find(name);
    if (found == objects_.end() || found->second.state != State::Live)
        return;
    found->second.state = State::Removing;
    found->second.kill = scheduler_.After(std::chrono::milliseconds(0), [this, name] { StartKill(name); });
}

void ObjectSender::StartKill(const std::string& name)
{
    Entry& entry = objects_.at(name);
    entry.kill = 0;
    scheduler_.Cancel(entry.repeat);
    entry.state = State::Killing;
    entry.report.live = false;
    entry.killsLeft = kKillRepeats;
    entry.interval = kFirstRepeat;
    Transmit(entry);
    ScheduleRepeat(name, entry);
}

void ObjectSender::ScheduleRepeat(const std::string& name, Entry& entry)
{
    entry.repeat = scheduler_.After(entry.interval, [this, name] { Repeat(name); });
    entry.interval = std::min(entry.interval * 2, kLongestRepeat);
}

void ObjectSender::Repeat(const std::string& name)
{
    const auto found = objects_.find(name);
    if (found == objects_.end())
        return;
    Entry& entry = found->second;
    entry.repeat = 0;
    if (entry.state == State::Removing) {
        // Killed at the end of this turn, or created again: either way nothing goes out now.
        ScheduleRepeat(name, entry);
        return;
    }
    Transmit(entry);
    if (entry.state == State::Killing && --entry.killsLeft == 0) {
        objects_.erase(found);
        return;
    }
    ScheduleRepeat(name, entry);
}

void ObjectSender::Transmit(const Entry& entry)
{
    for (Link* link : links_) {
        if (SendTo(*link, entry.report))
            waiting_[link].erase(entry.report.name);
        else
            waiting_[link][entry.report.name] = entry.report;
    }
}

bool ObjectSender::SendTo(Link& link, const aprs::ObjectReport& report)
{
    if (!link.Up())
        return false;
    const aprs::Result<std::string> info = aprs::EncodeObjectReport(report, clock_.Now());
    return info && link.Send(*builder_, info.Value());
}

void ObjectSender::LinkUp(Link& link)
{
    const auto found = waiting_.find(&link);
    if (found == waiting_.end())
        return;
    std::map<std::string, aprs::ObjectReport>& waiting = found->second;
    for (auto it = waiting.begin(); it != waiting.end();)
        it = SendTo(link, it->second) ? waiting.erase(it) : std::next(it);
}

void ObjectSender::ForEachLive(const std::function<void(const aprs::ObjectReport&)>& visit) const
{
    for (const auto& [name, entry] : objects_)
        if (entry.state == State::Live)
            visit(entry.report);
}

} // namespace tarvio::live
