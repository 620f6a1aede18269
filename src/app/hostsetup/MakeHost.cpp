#include "MakeHost.h"

#include "CaptureFiles.h"
#include "HostSettings.h"
#include "MapWindowSetup.h"
#include "StationFile.h"

#include "df/station/DfSettings.h"
#include "host/HostFactory.h"
#include "hosts/embedded/DemoScenario.h"
#include "hosts/embedded/EmbeddedHostFactory.h"
#include "hosts/embedded/ScenarioReader.h"
#include "host/HostError.h"
#include "hosts/live/LiveHostFactory.h"
#include "hosts/transcript/RecordingHost.h"
#include "hosts/transcript/Transcript.h"
#include "mapscene/MapDisplay.h"
#include "timing/QtScheduler.h"

#include <filesystem>

namespace tarvio {

namespace {

/// path as given when absolute, else taken from folder.
std::string Resolve(const std::string& folder, const std::string& path)
{
    const std::filesystem::path given(path);
    return given.is_relative() ? (std::filesystem::path(folder) / given).string() : path;
}

/// The live host's DF reports take DfMinSeconds and DfRangeMiles of section DF (our own DF
/// station's): the section is read right after HOST, its missing keys created, as start-up reads
/// it next in any case. Throws df::DfSettingsError for a value of the section that cannot be used.
void TakeDfReportSettings(settings::SettingsFile& file, live::LiveSettings& live)
{
    const settings::SectionTexts texts =
        file.ReadCreatingDefaults(df::kDfSection, settings::KeyDefaults(df::DfSettingKeys()));
    const df::DfSettings station = df::ParseDfSettings([&texts](const char* key) { return texts.Text(key); });
    live.dfReportInterval = station.dfMinSeconds;
    live.dfRangeMiles = station.dfRangeMiles;
}

std::string Version()
{
    return std::to_string(TARVIO_VERSION_MAJOR) + "." + std::to_string(TARVIO_VERSION_MINOR) + "." +
           std::to_string(TARVIO_VERSION_PATCH);
}

/// The embedded host of the scenario at scenarioPath (empty: the built-in demo).
std::unique_ptr<host::HostFactory> EmbeddedHost(const std::string& scenarioPath, const std::string& programFolder,
                                                mapscene::MapDisplayMaker makeDisplay)
{
    embedded::Scenario scenario =
        scenarioPath.empty() ? embedded::ParseScenario(embedded::DemoScenarioJson(), embedded::kDemoScenarioSource)
                             : embedded::ReadScenarioFile(Resolve(programFolder, scenarioPath));
    return std::make_unique<embedded::EmbeddedHostFactory>(std::move(scenario), std::move(makeDisplay));
}

/// The live host of settings, on the program's timers and the computer's clock, keeping its
/// station table in the station file of the settings file at iniPath and capturing into the
/// capture files when CaptureFile is set; a replay (its own clock) does neither.
std::unique_ptr<host::HostFactory> LiveHost(live::LiveSettings settings, const std::string& iniPath,
                                            const std::string& programFolder, mapscene::MapDisplayMaker makeDisplay)
{
    live::LiveHost::Services services{std::make_shared<timing::QtScheduler>(), std::make_shared<aprs::SystemClock>()};
    if (settings.link == live::LinkKind::Replay) {
        settings.replayFile = Resolve(programFolder, settings.replayFile);
    } else {
        services.stations = std::make_shared<StationFile>(StationFilePath(iniPath));
        if (!settings.captureFile.empty())
            services.capture = std::make_shared<CaptureFiles>(Resolve(programFolder, settings.captureFile));
    }
    return std::make_unique<live::LiveHostFactory>(settings, std::move(services), live::MakeLinks,
                                                   std::move(makeDisplay));
}

} // namespace

std::unique_ptr<host::HostFactory> MakeHost(settings::SettingsFile& file, const std::string& programFolder,
                                            MapWindowMaker makeMapWindow)
{
    HostSettings host = ReadHostSettingsCreatingDefaults(file);
    const std::string& iniPath = file.Path();

    // The map window's keys: the map under the drawings and the view remembered from the last
    // run. The embedded host's scenario sets its view, so the remembered one does not apply to it.
    mapscene::MapWindowSettings mapSettings = MapWindowSettingsOf(host, iniPath);
    if (host.link == HostKind::Embedded)
        mapSettings.startView.reset();
    mapscene::MapDisplayMaker makeDisplay = [makeMapWindow = std::move(makeMapWindow),
                                            mapSettings](mapscene::MapScene& scene) {
        return makeMapWindow(scene, mapSettings);
    };

    // Nothing is contacted before the first connection: a transcript that cannot be written
    // below still starts nothing.
    host.live.version = Version();
    if (host.link != HostKind::Embedded)
        TakeDfReportSettings(file, host.live);
    std::unique_ptr<host::HostFactory> factory =
        host.link == HostKind::Embedded ? EmbeddedHost(host.scenario, programFolder, std::move(makeDisplay))
                                        : LiveHost(host.live, iniPath, programFolder, std::move(makeDisplay));
    if (!host.transcript.empty())
        factory = transcript::RecordingHost(std::move(factory), std::make_shared<transcript::Transcript>(
                                                                    Resolve(programFolder, host.transcript)));
    return factory;
}

std::unique_ptr<host::HostFactory> MakeHost(const std::string& iniPath, const std::string& programFolder,
                                            MapWindowMaker makeMapWindow)
{
    settings::SettingsFile file = settings::SettingsFile::Read(iniPath);
    std::unique_ptr<host::HostFactory> host;
    try {
        host = MakeHost(file, programFolder, std::move(makeMapWindow));
    } catch (...) {
        file.WriteCreatedDefaults();
        throw;
    }
    file.WriteCreatedDefaults();
    return host;
}

} // namespace tarvio
