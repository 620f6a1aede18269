#pragma once

#include <memory>

namespace tarvio::host {

class Application;
class ObjectRecord;
class StationInfo;

/// Creates the host's objects. One implementation per kind of host; the program holds the
/// factory for the whole run and asks it for everything it needs from the host.
class HostFactory {
public:
    virtual ~HostFactory() = default;

    /// A new connection to the host's application object. Throws HostError when the host
    /// cannot be reached or set up; the message names what went wrong.
    virtual std::unique_ptr<Application> CreateApplication() = 0;

    /// A new, empty station-information object for one lookup.
    virtual std::unique_ptr<StationInfo> CreateStationInfo() = 0;

    /// A new, empty object record for one publication.
    virtual std::unique_ptr<ObjectRecord> CreateObjectRecord() = 0;
};

} // namespace tarvio::host
