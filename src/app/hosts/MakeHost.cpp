#include "MakeHost.h"

#include "MapWindowSetup.h"

#include "host/HostFactory.h"
#include "host/embedded/DemoScenario.h"
#include "host/embedded/EmbeddedHostFactory.h"
#include "host/embedded/ScenarioReader.h"
#include "host/transcript/RecordingHost.h"
#include "host/transcript/Transcript.h"
#include "hostmap/MapDisplay.h"
#include "settings/IniFile.h"

#include <filesystem>

namespace tarvio {

namespace {

constexpr const char* kSection = "HOST";

/// path as given when absolute, else taken from folder.
std::string Resolve(const std::string& folder, const std::string& path)
{
    const std::filesystem::path given(path);
    return given.is_relative() ? (std::filesystem::path(folder) / given).string() : path;
}

} // namespace

std::unique_ptr<host::HostFactory> MakeHost(const std::string& iniPath, const std::string& programFolder,
                                            MapWindowMaker makeMapWindow)
{
    const std::string scenarioPath = settings::ReadIniSetting(iniPath, kSection, "Scenario", "");
    const std::string transcriptPath = settings::ReadIniSetting(iniPath, kSection, "Transcript", "");

    embedded::Scenario scenario =
        scenarioPath.empty() ? embedded::ParseScenario(embedded::DemoScenarioJson(), embedded::kDemoScenarioSource)
                             : embedded::ReadScenarioFile(Resolve(programFolder, scenarioPath));
    std::shared_ptr<transcript::Transcript> lines;
    if (!transcriptPath.empty())
        lines = std::make_shared<transcript::Transcript>(Resolve(programFolder, transcriptPath));

    hostmap::MapWindowSettings mapSettings = ReadMapWindowSettings(iniPath);
    mapSettings.startView.reset(); // the scenario's view wins
    auto makeDisplay = [makeMapWindow = std::move(makeMapWindow), mapSettings](hostmap::MapScene& scene) {
        return makeMapWindow(scene, mapSettings);
    };

    std::unique_ptr<host::HostFactory> host =
        std::make_unique<embedded::EmbeddedHostFactory>(std::move(scenario), std::move(makeDisplay));
    if (lines)
        host = transcript::RecordingHost(std::move(host), std::move(lines));
    return host;
}

} // namespace tarvio
