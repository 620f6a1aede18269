#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tarvio::hostmap {

/// What shows a host's map (its map window), as the host sees it.
class MapDisplay {
public:
    virtual ~MapDisplay() = default;
    /// Something shown changed (view, stations, objects or drawings): show it again soon.
    virtual void WorldChanged() = 0;
    /// The host is closing: close the display without raising any event.
    virtual void HostClosing() = 0;
    /// The host's latest message (its link's state, a refusal), UTF-8, one line; shown until
    /// the next one. Empty: no message.
    virtual void ShowStatus(const std::string& text) = 0;
};

class MapScene;

/// Makes and shows the display of a host's scene (its map window), or nothing for a host
/// without one. The scene outlives the display.
using MapDisplayMaker = std::function<std::unique_ptr<MapDisplay>(MapScene& scene)>;

} // namespace tarvio::hostmap
