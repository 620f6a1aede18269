#include "MakeEmbeddedHost.h"

#include "EmbeddedHostFactory.h"
#include "MapWindow.h"

namespace tarvio::embedded {

std::unique_ptr<host::HostFactory> MakeEmbeddedHost(const std::string& iniPath, const std::string& programFolder)
{
    return std::make_unique<EmbeddedHostFactory>(iniPath, programFolder, [](EmbeddedHost& host) {
        auto window = std::make_unique<MapWindow>(host);
        window->show();
        return std::unique_ptr<MapDisplay>(std::move(window));
    });
}

} // namespace tarvio::embedded
