#pragma once

#include <string>

namespace tarvio::host {

/// Events of the host's application object. They arrive on the user-interface thread,
/// between any two commands, once a sink has been advised.
class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void DataAvailable() = 0;
    /// text: as the host sends it; value1, value2: the host's two single-precision values.
    virtual void NotifyBeacon(const std::string& text, float value1, float value2) = 0;
    virtual void UIView32IsClosing() = 0;
};

/// Events of the host's map object.
class MapEvents {
public:
    virtual ~MapEvents() = default;
    virtual void MapHasChanged() = 0;
    virtual void MapRedrawn() = 0;
};

} // namespace tarvio::host
