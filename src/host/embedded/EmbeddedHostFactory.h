#pragma once

#include "MapDisplay.h"
#include "host/HostFactory.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvio::embedded {

class EmbeddedHost;
class EmbeddedMap;

/// The embedded host's factory. The first CreateApplication sets the host up: it reads section
/// HOST of the settings file (keys Scenario and Transcript, each created empty when missing),
/// loads the scenario (the built-in demo when Scenario is empty), opens the transcript, opens
/// the map display and starts the scenario's events. Later connections share that host.
class EmbeddedHostFactory final : public host::HostFactory {
public:
    /// Makes and shows the display of host (the map window), or nothing for a host without one.
    using DisplayMaker = std::function<std::unique_ptr<MapDisplay>(EmbeddedHost& host)>;

    /// iniPath: the program's settings file. programFolder: the folder relative paths of
    /// Scenario and Transcript are taken from. makeDisplay: called once, at the first connection.
    EmbeddedHostFactory(std::string iniPath, std::string programFolder, DisplayMaker makeDisplay = {});
    ~EmbeddedHostFactory() override;
    EmbeddedHostFactory(const EmbeddedHostFactory&) = delete;
    EmbeddedHostFactory& operator=(const EmbeddedHostFactory&) = delete;

    /// Throws host::HostError naming the file when the scenario is missing, unreadable or
    /// malformed, or the transcript cannot be written; nothing is started then.
    std::unique_ptr<host::Application> CreateApplication() override;
    std::unique_ptr<host::StationInfo> CreateStationInfo() override;
    std::unique_ptr<host::ObjectRecord> CreateObjectRecord() override;

    /// The host behind every connection.
    EmbeddedHost& Host() { return *host_; }

private:
    void SetUp();
    std::string Resolve(const std::string& path) const;

    std::string iniPath_;
    std::string programFolder_;
    DisplayMaker makeDisplay_;
    std::shared_ptr<EmbeddedHost> host_;
    std::shared_ptr<EmbeddedMap> map_;
    std::unique_ptr<MapDisplay> display_;
    bool setUp_ = false;
};

} // namespace tarvio::embedded
