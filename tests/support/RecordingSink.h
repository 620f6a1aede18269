#pragma once

#include "host/Events.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tarvio::test {

/// Receives the host's application and map events and keeps their names in order.
class RecordingSink final : public host::ApplicationEvents, public host::MapEvents {
public:
    std::vector<std::string> events;
    /// Runs after each event was recorded, with its name.
    std::function<void(const std::string&)> onEvent;

    void DataAvailable() override { Add("DataAvailable"); }
    void NotifyBeacon(const std::string& text, float value1, float value2) override
    {
        std::ostringstream out;
        out << "NotifyBeacon " << text << ' ' << value1 << ' ' << value2;
        Add(out.str());
    }
    void UIView32IsClosing() override { Add("UIView32IsClosing"); }
    void MapHasChanged() override { Add("MapHasChanged"); }
    void MapRedrawn() override { Add("MapRedrawn"); }

    int Count(const std::string& name) const
    {
        int count = 0;
        for (const auto& event : events)
            count += event == name ? 1 : 0;
        return count;
    }

private:
    void Add(const std::string& name)
    {
        events.push_back(name);
        if (onEvent)
            onEvent(name);
    }
};

} // namespace tarvio::test
