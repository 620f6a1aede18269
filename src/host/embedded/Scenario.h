#pragma once

#include "HostStation.h"
#include "hostmap/MapView.h"
#include "ScriptEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvio::embedded {

/// What the embedded host starts with, and the events it then raises.
struct Scenario {
    hostmap::MapView view;
    std::vector<HostStation> stations;
    std::vector<std::string> objects;  ///< the object list's texts from index 1, e.g. "*RDFFIX0"
    std::int16_t createObjectResult = 0;
    std::vector<ScriptEvent> events;
};

} // namespace tarvio::embedded
