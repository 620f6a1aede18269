// The order of start-up and shutdown, the fatal failures of start-up and what they leave out.
#include "app/startup/Shutdown.h"
#include "app/startup/Startup.h"

#include "host/HostError.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tarvio {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// Thrown by the recorded ReportError: the real one never returns.
struct ProgramEnded {
    std::string message;
};

/// Start-up steps that record their calls; the host version and the failures are set per test.
class RecordedStartup final : public StartupSteps {
public:
    bool AnotherInstanceRunning() override { return Log("AnotherInstanceRunning"), duplicate; }
    void ActivateOtherInstance() override { Log("ActivateOtherInstance"); }
    std::string HostVersionText() override { return Log("HostVersionText"), version; }
    void ReportError(const std::string& message) override
    {
        Log("ReportError");
        throw ProgramEnded{message};
    }
    void SetCaption() override { Log("SetCaption"); }
    void LoadSettings() override { Log("LoadSettings"); }
    void ShowWindow() override { Log("ShowWindow"); }
    void ProcessPendingEvents() override { Log("ProcessPendingEvents"); }
    void CreateHostApplication() override
    {
        Log("CreateHostApplication");
        if (!applicationFailure.empty())
            throw host::HostError(applicationFailure);
    }
    void ObtainHostMap() override
    {
        Log("ObtainHostMap");
        if (!mapFailure.empty())
            throw std::runtime_error(mapFailure);
    }
    void MakeTopmost() override { Log("MakeTopmost"); }
    void FillCallSigns() override { Log("FillCallSigns"); }
    void LookupStations() override { Log("LookupStations"); }

    /// Runs start-up; the message of the error box, or empty when start-up ran to its end.
    std::string Run()
    {
        try {
            EXPECT_TRUE(RunStartup(*this));
            return {};
        } catch (const ProgramEnded& ended) {
            return ended.message;
        }
    }

    bool duplicate = false;
    std::string version = "1.69";
    std::string applicationFailure;
    std::string mapFailure;
    std::vector<std::string> calls;

private:
    void Log(const char* call) { calls.emplace_back(call); }
};

TEST(StartupTest, RunsEveryStepInOrder)
{
    RecordedStartup steps;
    EXPECT_EQ(steps.Run(), "");
    EXPECT_THAT(steps.calls,
                ElementsAre("AnotherInstanceRunning", "HostVersionText", "SetCaption", "LoadSettings", "ShowWindow",
                            "ProcessPendingEvents", "CreateHostApplication", "ObtainHostMap", "MakeTopmost",
                            "FillCallSigns", "LookupStations"));
}

TEST(StartupTest, ASecondInstanceActivatesTheFirstAndEndsBeforeTheSettings)
{
    RecordedStartup steps;
    steps.duplicate = true;
    EXPECT_EQ(steps.Run(), "Another instance of this program is already running");
    EXPECT_THAT(steps.calls, ElementsAre("AnotherInstanceRunning", "ActivateOtherInstance", "ReportError"));
}

TEST(StartupTest, HostVersionsOutsideTheRangeEndBeforeTheSettings)
{
    struct Case {
        const char* version;
        bool accepted;
        const char* guards;
    };
    const Case cases[] = {
        {"1.55", true, "lower limit"},
        {"1.69", true, "upper limit"},
        {"1.6", true, "compared as text"},
        {"1.54", false, "below"},
        {"1.7", false, "compared as text, above"},
        {"2.00", false, "a later major version"},
        {"Unable to locate EXE file", false, "no host executable beside the program"},
    };
    for (const Case& c : cases) {
        RecordedStartup steps;
        steps.version = c.version;
        const std::string message = steps.Run();
        if (c.accepted) {
            EXPECT_EQ(message, "") << c.guards;
            EXPECT_EQ(steps.calls.back(), "LookupStations") << c.guards;
        } else {
            EXPECT_EQ(message, std::string("Your current version of uiview32 (") + c.version +
                                   ") is invalid for this add-on, minimum version 1.55, maximum version 1.69 is "
                                   "required")
                << c.guards;
            EXPECT_THAT(steps.calls, ElementsAre("AnotherInstanceRunning", "HostVersionText", "ReportError"))
                << c.guards;
        }
    }
}

TEST(StartupTest, AHostThatCannotBeCreatedEndsWithOneMessageNamingTheFailure)
{
    RecordedStartup steps;
    steps.applicationFailure = "scenario /run/broken.json, line 3: no such station kind";
    EXPECT_EQ(steps.Run(), "The host program could not be started: scenario /run/broken.json, line 3: no such "
                           "station kind");
    EXPECT_THAT(steps.calls, ElementsAreArray({"AnotherInstanceRunning", "HostVersionText", "SetCaption",
                                               "LoadSettings", "ShowWindow", "ProcessPendingEvents",
                                               "CreateHostApplication", "ReportError"}));
}

TEST(StartupTest, AMapThatCannotBeObtainedEndsWithOneMessageNamingTheFailure)
{
    RecordedStartup steps;
    steps.mapFailure = "the map window cannot be opened";
    EXPECT_EQ(steps.Run(), "The host program's map could not be obtained: the map window cannot be opened");
    EXPECT_EQ(steps.calls.back(), "ReportError");
    EXPECT_EQ(steps.calls.at(steps.calls.size() - 2), "ObtainHostMap");
}

/// Shutdown steps that record their calls.
class RecordedShutdown final : public ShutdownSteps {
public:
    void QuitHelpFile() override { calls.emplace_back("QuitHelpFile"); }
    void SaveSettings() override { calls.emplace_back("SaveSettings"); }
    void ClearStationList() override { calls.emplace_back("ClearStationList"); }
    void CloseHelpBrowser() override { calls.emplace_back("CloseHelpBrowser"); }
    std::vector<std::string> calls;
};

TEST(ShutdownTest, HelpQuitSettingsStationListHelpBrowserInThisOrder)
{
    RecordedShutdown steps;
    RunShutdown(steps);
    EXPECT_THAT(steps.calls, ElementsAre("QuitHelpFile", "SaveSettings", "ClearStationList", "CloseHelpBrowser"));
}

} // namespace
} // namespace tarvio
