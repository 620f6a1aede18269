#pragma once

#include "Events.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tarvio::host {

/// The application-event sinks that a host's connections advised, one per connection, and the
/// delivery of each event to them. A handler may make or drop connections (and so change the
/// sinks) while an event is being delivered: every sink that was advised when the event was
/// raised and still is gets it.
class ApplicationEventSinks {
public:
    /// The events of connection go to sink from now on (nullptr: nowhere).
    void Advise(const void* connection, ApplicationEvents* sink)
    {
        std::erase_if(sinks_, [&](const auto& entry) { return entry.first == connection; });
        if (sink)
            sinks_.emplace_back(connection, sink);
    }

    void DataAvailable()
    {
        Deliver([](ApplicationEvents& sink) { sink.DataAvailable(); });
    }
    /// text, value1, value2: as the host sends them.
    void NotifyBeacon(const std::string& text, float value1, float value2)
    {
        Deliver([&](ApplicationEvents& sink) { sink.NotifyBeacon(text, value1, value2); });
    }
    void UIView32IsClosing()
    {
        Deliver([](ApplicationEvents& sink) { sink.UIView32IsClosing(); });
    }

private:
    template <typename Event> void Deliver(const Event& event)
    {
        std::vector<ApplicationEvents*> advised;
        for (const auto& entry : sinks_)
            advised.push_back(entry.second);
        for (ApplicationEvents* sink : advised)
            if (std::any_of(sinks_.begin(), sinks_.end(), [&](const auto& entry) { return entry.second == sink; }))
                event(*sink);
    }

    std::vector<std::pair<const void*, ApplicationEvents*>> sinks_;
};

} // namespace tarvio::host
