#pragma once

// The hunt session's surroundings in the tests: a host with a bearing feed and, when asked, a
// linked side whose clock and sending the test sets; manual time; the status lines written.

#include "app/hunt/HuntSession.h"
#include "host/BearingFeed.h"
#include "host/LinkedHost.h"
#include "support/FakeHost.h"
#include "support/ManualScheduler.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarvio::test {

/// A linked side that answers with the time and the sending answer the test gives it.
struct StubLinked final : host::LinkedHost {
    std::chrono::system_clock::time_point now;
    std::string answer; ///< what SendBearing answers
    std::vector<host::OwnBearing> sent;

    std::string SendingState() const override { return "Sending as PA9TAR-7 via TNC"; }
    std::chrono::system_clock::time_point Now() const override { return now; }
    std::string SendBearing(const host::OwnBearing& bearing) override
    {
        sent.push_back(bearing);
        return answer;
    }
    void PlotBegins() override {}
    void PlotEnded(bool) override {}
    void AdviseLinked(host::LinkedHostEvents*) override {}
};

/// The in-memory host with a bearing feed and, when linked, a linked side.
class FeedHost final : public host::HostFactory, public host::BearingFeedSource, public host::LinkedHostFactory {
public:
    explicit FeedHost(bool linked) : linked_(linked) {}
    std::unique_ptr<host::Application> CreateApplication() override { return inner_.CreateApplication(); }
    std::unique_ptr<host::StationInfo> CreateStationInfo() override { return inner_.CreateStationInfo(); }
    std::unique_ptr<host::ObjectRecord> CreateObjectRecord() override { return inner_.CreateObjectRecord(); }
    host::BearingFeed* Feed() override { return &feed; }
    host::LinkedHost* Linked() override { return linked_ ? &side : nullptr; }

    host::BearingListeners feed;
    StubLinked side;

private:
    bool linked_;
    FakeWorld world_;
    FakeHostFactory inner_{world_};
};

/// A hunt session on manual time beside a host with a feed, its status lines kept.
struct HuntRig {
    explicit HuntRig(bool linked = true) : host(linked)
    {
        session.Connect(host);
    }

    /// Every bearing heard in one turn of the event loop, then the turn's end.
    template <typename Bearings> void Hear(const Bearings& bearings)
    {
        for (const observation::BearingObservation& bearing : bearings)
            host.feed.Deliver(bearing);
        scheduler.EndTurn();
    }

    ManualScheduler scheduler;
    std::vector<std::string> lines;
    HuntSession session{scheduler, [this](const std::string& line) { lines.push_back(line); }};
    FeedHost host;
};

} // namespace tarvio::test
