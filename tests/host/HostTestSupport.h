#pragma once

#include "host/Events.h"
#include "host/embedded/EmbeddedApplication.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/embedded/EmbeddedMap.h"
#include "host/embedded/EmbeddedStationInfo.h"
#include "host/embedded/ScenarioReader.h"

#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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

/// An embedded host set up from scenario JSON, with one connection and its map, without a
/// window; transcript: a file to write, or empty for none.
struct HostUnderTest {
    std::shared_ptr<embedded::EmbeddedHost> host = std::make_shared<embedded::EmbeddedHost>();
    std::shared_ptr<embedded::EmbeddedMap> map = std::make_shared<embedded::EmbeddedMap>(host);
    std::unique_ptr<embedded::EmbeddedApplication> application;

    explicit HostUnderTest(const std::string& scenarioJson, const std::string& transcript = {})
    {
        host->Load(embedded::ParseScenario(scenarioJson, "test scenario"),
                   transcript.empty() ? nullptr : std::make_unique<embedded::Transcript>(transcript));
        application = std::make_unique<embedded::EmbeddedApplication>(host, map);
    }
    std::unique_ptr<embedded::EmbeddedStationInfo> StationInfo(const std::string& call) const
    {
        auto info = std::make_unique<embedded::EmbeddedStationInfo>(host);
        info->SetCallsign(call);
        return info;
    }
};

/// The lines of the text file at path.
inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// Writes text into name inside folder; its path.
inline std::string WriteFile(const QTemporaryDir& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

/// The example scenario: a 600 x 400 map of 60 x 36 minutes, two stations, one object.
inline const char* kSmallScenario = R"({
  "map": { "pixel_width": 600, "pixel_height": 400,
           "west_lon": 300.0, "south_lat": 3100.0, "lon_span": 60.0, "lat_span": 36.0 },
  "stations": [ { "call": "NOCALL1", "lat": 3127.5, "lon": 307.25, "info1": "one", "info2": "two",
                  "info3": "DF %045%010" },
                { "call": "NOCALL2", "lat": 3110.0, "lon": 330.0 } ],
  "objects": [ "*RDFFIX0" ],
  "create_object_result": 7
})";

} // namespace tarvio::test
