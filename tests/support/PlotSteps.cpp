#include "PlotSteps.h"

#include "FakeHost.h"

namespace tarvio::test {

std::vector<std::string> PlotSteps(const std::vector<std::string>& lines)
{
    std::vector<std::string> steps;
    for (const auto& line : lines) {
        const std::string name = OpName(line);
        if (line.rfind("{\"event\":", 0) == 0) {
            steps.push_back("event " + name);
        } else if (name == "SetCallsign") {
            const std::string key = "\"call\":\"";
            const std::size_t from = line.find(key) + key.size();
            steps.push_back(name + " " + line.substr(from, line.find('"', from) - from));
        } else if (name == "DrawLine" || name == "DrawCircle" || name == "DistanceAndBearing" ||
                   name == "RemoveObject" || name == "GetObjectList" || name == "CreateObject") {
            steps.push_back(name);
        }
    }
    return steps;
}

const std::vector<std::string>& ThreeStationPlotRun()
{
    static const std::vector<std::string> steps = {
        "SetCallsign NOCALL1", "DrawLine", "DrawLine", "DrawLine",
        "SetCallsign NOCALL2", "DrawLine", "DrawLine", "DrawLine",
        "SetCallsign NOCALL3", "DrawLine", "DrawLine", "DrawLine",
        "DistanceAndBearing", "DistanceAndBearing", "DistanceAndBearing", // pair (0, 1), then (1, 2)
        "DistanceAndBearing", "DistanceAndBearing", "DistanceAndBearing", // and (2, 0)
        "DrawCircle", "DrawCircle", "DrawCircle",                         // the three pair points
        "RemoveObject", "GetObjectList", "CreateObject",                  // the fix object
        "DrawCircle",                                                     // the fix
    };
    return steps;
}

} // namespace tarvio::test
