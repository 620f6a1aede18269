// The factory: section HOST of the settings file, the scenario, the transcript, the display.
#include "HostTestSupport.h"

#include "host/HostError.h"
#include "host/embedded/EmbeddedHostFactory.h"
#include "settings/IniFile.h"

#include <QDir>

#include <gmock/gmock.h>

namespace tarvio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class CountingDisplay final : public embedded::MapDisplay {
public:
    explicit CountingDisplay(int& changes) : changes_(changes) {}
    void WorldChanged() override { ++changes_; }
    void HostClosing() override {}

private:
    int& changes_;
};

class HostFactory : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::string programFolder = folder.path().toStdString();
    std::string ini = folder.filePath("tarvio.ini").toStdString();
    int displaysMade = 0;
    int changes = 0;

    std::unique_ptr<embedded::EmbeddedHostFactory> Factory()
    {
        return std::make_unique<embedded::EmbeddedHostFactory>(ini, programFolder, [this](embedded::EmbeddedHost&) {
            ++displaysMade;
            return std::make_unique<CountingDisplay>(changes);
        });
    }
};

TEST_F(HostFactory, AnEmptySettingsFileGivesTheDemoAndCreatesTheKeys)
{
    auto factory = Factory();
    auto application = factory->CreateApplication();
    auto info = factory->CreateStationInfo();
    info->SetCallsign("NOCALL3");
    EXPECT_TRUE(application->GetStationInfo(*info));
    EXPECT_EQ(displaysMade, 1);
    EXPECT_TRUE(settings::ReadIniValue(ini, "HOST", "Scenario", "?").empty()) << "created with its default";
    EXPECT_TRUE(settings::ReadIniValue(ini, "HOST", "Transcript", "?").empty()) << "created with its default";
}

TEST_F(HostFactory, RelativePathsAreTakenFromTheProgramFolder)
{
    QDir(folder.path()).mkdir("scenarios");
    WriteFile(folder, "scenarios/small.json", kSmallScenario);
    ASSERT_TRUE(settings::WriteIniValue(ini, "HOST", "Scenario", "scenarios/small.json"));
    ASSERT_TRUE(settings::WriteIniValue(ini, "HOST", "Transcript", "run.jsonl"));

    auto factory = Factory();
    auto first = factory->CreateApplication();
    auto second = factory->CreateApplication();
    EXPECT_EQ(first->GetMap(), second->GetMap()) << "every connection shares the map";
    EXPECT_THAT(second->GetObjectList(), ElementsAre("", "*RDFFIX0"));
    EXPECT_EQ(displaysMade, 1) << "one map window for every connection";
    EXPECT_THAT(ReadLines(folder.filePath("run.jsonl").toStdString()),
                ElementsAre(R"({"op":"GetMap"})", R"({"op":"GetMap"})",
                            R"({"op":"GetObjectList","result":["","*RDFFIX0"]})"));
}

TEST_F(HostFactory, ABadScenarioStartsNothingAndNamesTheFile)
{
    const std::string transcript = folder.filePath("run.jsonl").toStdString();
    ASSERT_TRUE(settings::WriteIniValue(ini, "HOST", "Transcript", transcript));
    struct Row {
        std::string file;    ///< Scenario as set
        std::string content; ///< written to the file, unless empty
        std::string message; ///< expected in the error
    };
    const Row rows[] = {
        {"missing.json", "", "cannot be read"},                          // the file is not there
        {"broken.json", "{\"map\": {", "is not valid JSON: line 1"},     // a JSON fault, with its place
        {"typo.json", R"({"mapp": {}})", "unknown key \"mapp\""},        // a typo
    };
    for (const auto& row : rows) {
        if (!row.content.empty())
            WriteFile(folder, row.file, row.content);
        ASSERT_TRUE(settings::WriteIniValue(ini, "HOST", "Scenario", row.file));
        auto factory = Factory();
        try {
            factory->CreateApplication();
            ADD_FAILURE() << row.file << " accepted";
        } catch (const host::HostError& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + folder.filePath(QString::fromStdString(row.file)).toStdString() + "\""));
            EXPECT_THAT(error.what(), HasSubstr(row.message));
        }
        EXPECT_EQ(displaysMade, 0) << row.file << ": no map window";
        EXPECT_FALSE(QFile::exists(QString::fromStdString(transcript))) << row.file << ": no transcript";
    }
}

TEST_F(HostFactory, ATranscriptThatCannotBeWrittenStartsNothing)
{
    ASSERT_TRUE(settings::WriteIniValue(ini, "HOST", "Transcript", "no/such/folder/run.jsonl"));
    auto factory = Factory();
    EXPECT_THROW(factory->CreateApplication(), host::HostError);
    EXPECT_EQ(displaysMade, 0);
}

TEST_F(HostFactory, TheDisplayIsToldOfChangesUntilTheFactoryEnds)
{
    auto factory = Factory();
    auto application = factory->CreateApplication();
    auto map = application->GetMap();
    const int before = changes;
    map->DrawLine(1, 2, 3, 4, 0, 0);
    EXPECT_EQ(changes, before + 1);
    factory.reset();
    map->DrawLine(1, 2, 3, 4, 0, 0); // the map outlives the factory and its window
    EXPECT_EQ(changes, before + 1);
}

} // namespace
} // namespace tarvio::test
