#include "EmbeddedHostFactory.h"

#include "DemoScenario.h"
#include "EmbeddedApplication.h"
#include "EmbeddedHost.h"
#include "EmbeddedMap.h"
#include "EmbeddedStationInfo.h"
#include "ScenarioReader.h"
#include "Transcript.h"
#include "host/ObjectRecord.h"
#include "settings/IniFile.h"

#include <filesystem>

namespace tarvio::embedded {

namespace {
constexpr const char* kSection = "HOST";
} // namespace

EmbeddedHostFactory::EmbeddedHostFactory(std::string iniPath, std::string programFolder, DisplayMaker makeDisplay)
    : iniPath_(std::move(iniPath)), programFolder_(std::move(programFolder)), makeDisplay_(std::move(makeDisplay)),
      host_(std::make_shared<EmbeddedHost>()), map_(std::make_shared<EmbeddedMap>(host_))
{
}

EmbeddedHostFactory::~EmbeddedHostFactory()
{
    host_->SetDisplay(nullptr);
    display_.reset();
}

std::string EmbeddedHostFactory::Resolve(const std::string& path) const
{
    const std::filesystem::path given(path);
    return given.is_relative() ? (std::filesystem::path(programFolder_) / given).string() : path;
}

void EmbeddedHostFactory::SetUp()
{
    const std::string scenarioPath = settings::ReadIniSetting(iniPath_, kSection, "Scenario", "");
    const std::string transcriptPath = settings::ReadIniSetting(iniPath_, kSection, "Transcript", "");
    const Scenario scenario = scenarioPath.empty() ? ParseScenario(DemoScenarioJson(), kDemoScenarioSource)
                                                   : ReadScenarioFile(Resolve(scenarioPath));
    auto transcript = transcriptPath.empty() ? nullptr : std::make_unique<Transcript>(Resolve(transcriptPath));
    host_->Load(scenario, std::move(transcript));
    if (makeDisplay_) {
        display_ = makeDisplay_(*host_);
        host_->SetDisplay(display_.get());
    }
    host_->StartScript();
    setUp_ = true;
}

std::unique_ptr<host::Application> EmbeddedHostFactory::CreateApplication()
{
    if (!setUp_)
        SetUp();
    return std::make_unique<EmbeddedApplication>(host_, map_);
}

std::unique_ptr<host::StationInfo> EmbeddedHostFactory::CreateStationInfo()
{
    return std::make_unique<EmbeddedStationInfo>(host_);
}

std::unique_ptr<host::ObjectRecord> EmbeddedHostFactory::CreateObjectRecord()
{
    return std::make_unique<host::PlainObjectRecord>();
}

} // namespace tarvio::embedded
