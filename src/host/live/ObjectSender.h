#pragma once

#include "aprs/Clock.h"
#include "aprs/ObjectReport.h"
#include "aprs/Transmit.h"
#include "timing/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvio::live {

class Link;

/// Our objects on the air: what CreateObject and RemoveObject ask for, turned into object
/// reports sent over every link that transmits.
///
/// - A new report goes out at once and is repeated while live at 15 s, then at doubling
///   intervals up to 10 minutes. A report whose text (position to hundredths of a minute,
///   symbol, comment) equals the one on the air keeps its schedule and is not sent again.
/// - A removed object is killed at the end of the current turn of the event loop, unless it is
///   created again before (the plot command withdraws the old fix before it publishes the new
///   one under the same name): then only the new report goes out. The kill is sent at once and
///   twice more (15 s and 45 s later); then the object is forgotten.
/// - A link that is down when a report is due keeps only the latest state of each object for
///   itself and sends it, freshly stamped, when it is up again.
///
/// Without a usable MyCall nothing is ever sent: every creation is refused.
class ObjectSender {
public:
    static constexpr std::chrono::milliseconds kFirstRepeat{15000};
    static constexpr std::chrono::milliseconds kLongestRepeat{600000};
    static constexpr int kKillRepeats = 2;
    /// CreateObject's result for a report that was refused (nothing is sent).
    static constexpr std::int16_t kRefused = -1;

    /// myCall, path: as set (see aprs::FrameBuilder::Create). links: where reports go (those
    /// that transmit); they outlive the sender. scheduler, clock: outlive the sender. status:
    /// gets a line for each refusal.
    ObjectSender(const std::string& myCall, const std::string& path, std::vector<Link*> links,
                 timing::Scheduler& scheduler, const aprs::Clock& clock,
                 std::function<void(const std::string&)> status);
    ~ObjectSender();
    ObjectSender(const ObjectSender&) = delete;
    ObjectSender& operator=(const ObjectSender&) = delete;

    /// Puts report on the air (see above); 0, or kRefused with a status line saying why.
    std::int16_t Create(const aprs::ObjectReport& report);
    /// Kills our live object called name at the end of this turn; any other name does nothing.
    void Remove(const std::string& name);
    /// Sends link what waited for it.
    void LinkUp(Link& link);

    /// Whether we may transmit at all; otherwise why not.
    bool MayTransmit() const { return builder_.has_value(); }
    const std::string& Refusal() const { return refusal_; }
    /// Our call-sign as the sender of what comes back to us ("DL1ABC-9"; MyCall as set when it
    /// is no valid call-sign).
    const std::string& OurCall() const { return ourCall_; }

    /// Our live objects (not removed), by name.
    void ForEachLive(const std::function<void(const aprs::ObjectReport&)>& visit) const;

private:
    enum class State {
        Live,     ///< on the air, repeated
        Removing, ///< removed: the kill goes out at the end of this turn unless it is created again
        Killing,  ///< the kill is on the air, repeated twice
    };
    struct Entry {
        aprs::ObjectReport report; ///< the latest state
        std::string text;          ///< the live report's text with a fixed time: what is on the air
        State state = State::Live;
        std::chrono::milliseconds interval = kFirstRepeat; ///< until the next repetition
        timing::Scheduler::Id repeat = 0;                  ///< the next repetition (live or kill)
        timing::Scheduler::Id kill = 0;                    ///< the deferred kill while removing
        int killsLeft = 0;
    };

    void Transmit(const Entry& entry);
    bool SendTo(Link& link, const aprs::ObjectReport& report);
    void ScheduleRepeat(const std::string& name, Entry& entry);
    void Repeat(const std::string& name);
    void StartKill(const std::string& name);

    std::optional<aprs::FrameBuilder> builder_;
    std::string refusal_;
    std::string ourCall_;
    std::vector<Link*> links_;
    timing::Scheduler& scheduler_;
    const aprs::Clock& clock_;
    std::function<void(const std::string&)> status_;
    std::map<std::string, Entry> objects_;
    /// Per link that was down: the latest state of each object that waits for it.
    std::map<Link*, std::map<std::string, aprs::ObjectReport>> waiting_;
};

} // namespace tarvio::live
