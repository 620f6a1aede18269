// The program's hunt under the offscreen platform: File > Hunt… opens the hunt window with the
// hunt's verdicts and closes it again, its placement kept in section HUNT and its window length
// saved as HuntMinutes; and the embedded host playing the Doorn hunt's timeline, which the hunt
// window shows with an estimate near the scenario's fox.
#include "app/hunt/HuntRig.h"
#include "app/startup/ProgramPaths.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/Startup.h"
#include "app/startup/StartupSteps.h"
#include "app/startup/Title.h"
#include "app/window/MainWindow.h"
#include "app/window/Program.h"
#include "app/window/ProgramStartup.h"
#include "hosts/embedded/EmbeddedHostFactory.h"
#include "hosts/embedded/ScenarioReader.h"
#include "hosts/transcript/RecordingHost.h"
#include "hosts/transcript/Transcript.h"
#include "hunt/HuntFixture.h"
#include "huntwindow/HuntTableModel.h"
#include "huntwindow/HuntWindow.h"
#include "settings/IniFile.h"
#include "support/FakeHost.h"
#include "support/ManualScheduler.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace tarvio {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

/// Start-up's steps as the program runs them, the host's version marker stood in for.
class MarkedStartup final : public StartupSteps {
public:
    explicit MarkedStartup(StartupSteps& program) : program_(program) {}
    std::vector<std::string> errors;

    bool AnotherInstanceRunning() override { return false; }
    void ActivateOtherInstance() override {}
    std::string HostVersionText() override { return "1.60"; }
    void ReportError(const std::string& message) override { errors.push_back(message); }
    void SetCaption() override { program_.SetCaption(); }
    void LoadSettings() override { program_.LoadSettings(); }
    void ShowWindow() override { program_.ShowWindow(); }
    void ProcessPendingEvents() override { program_.ProcessPendingEvents(); }
    void CreateHostApplication() override { program_.CreateHostApplication(); }
    void ObtainHostMap() override { program_.ObtainHostMap(); }
    void MakeTopmost() override { program_.MakeTopmost(); }
    void FillCallSigns() override { program_.FillCallSigns(); }
    void LookupStations() override { program_.LookupStations(); }

private:
    StartupSteps& program_;
};

/// The program beside a host the test makes, with its files in a folder of its own.
class HuntProgramTest : public testing::Test {
protected:
    ~HuntProgramTest() override
    {
        program_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Make(HostLink::HostMaker makeHost)
    {
        program_ = std::make_unique<Program>(ProgramTitle(), paths_, std::move(makeHost));
    }

    void Start()
    {
        ProgramStartup startup(*program_, instance_, ProgramTitle(), paths_);
        MarkedStartup marked(startup);
        ASSERT_TRUE(RunStartup(marked));
        EXPECT_TRUE(marked.errors.empty()) << marked.errors.front();
    }

    QAction* Action(const char* name) const
    {
        return program_->Window().findChild<QAction*>(QString::fromLatin1(name));
    }
    std::string Status() const
    {
        return program_->Window().findChild<QPlainTextEdit*>("txtStatus")->toPlainText().toStdString();
    }
    std::string Ini(const char* section, const char* key) const
    {
        return settings::ReadIniValue(paths_.strIniFile, section, key, "<missing>");
    }
    HuntWindow* Hunt() const { return program_->HuntWindows().Window(); }
    /// The verdicts the hunt window's table shows.
    std::vector<std::string> Verdicts() const
    {
        std::vector<std::string> verdicts;
        const HuntTableModel& model = *Hunt()->Model();
        for (int row = 0; row < model.rowCount(); ++row)
            verdicts.push_back(
                model.index(row, static_cast<int>(hunt::Column::Verdict)).data().toString().toStdString());
        return verdicts;
    }

    QTemporaryDir dir_;
    ProgramPaths paths_ = MakeProgramPaths(dir_.path().toStdString(), "tarvio");
    SingleInstance instance_{QStringLiteral("tarvio-hunt-test-") + QString::number(QCoreApplication::applicationPid())};
    test::FakeWorld world_;
    std::unique_ptr<Program> program_;
};

TEST_F(HuntProgramTest, FileHuntOpensTheHuntWindowWithItsVerdictsAndClosesIt)
{
    Make([this] { return test::Recorded(world_); });
    Start();
    // What the host's feed would hand the hunt: the realistic hunt, its reflection among it.
    for (const observation::BearingObservation& bearing : hunt::test::RealisticHunt())
        program_->Hunt().BearingHeard(bearing);
    ASSERT_TRUE(QTest::qWaitFor([this] { return program_->Hunt().Result() != nullptr; }));
    EXPECT_THAT(Status(), HasSubstr("\nHunt estimate 48.09.")) << "the new result's line in the log";

    ASSERT_NE(Action("mnuFileHunt"), nullptr);
    Action("mnuFileHunt")->trigger();
    ASSERT_NE(Hunt(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Hunt()));
    const std::vector<std::string> verdicts = Verdicts();
    EXPECT_EQ(verdicts.size(), program_->Hunt().Log().Size());
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), "rejected"), 1);
    EXPECT_GT(std::count(verdicts.begin(), verdicts.end(), "used"), 20);
    EXPECT_THAT(Hunt()->SummaryLine()->text().toStdString(), HasSubstr("from 3 stations, 1 rejected"));

    // The window length set there is an option saved with the settings.
    QSpinBox& minutes = *Hunt()->WindowMinutes();
    minutes.setValue(45);
    QCoreApplication::processEvents();
    EXPECT_EQ(program_->State().options.intHuntMinutes, 45);
    EXPECT_EQ(program_->Hunt().Log().Window(), 45min);
    Action("mnuFileSave")->trigger();
    EXPECT_EQ(Ini("OPTIONS", "HuntMinutes"), "45");

    // Closed by the command again, its placement in section HUNT; open again, it stands there.
    Hunt()->SetPlacement(QRect(40, 50, 700, 450));
    QCoreApplication::processEvents();
    const QRect placed = Hunt()->Placement();
    Action("mnuFileHunt")->trigger();
    EXPECT_EQ(Hunt(), nullptr);
    EXPECT_EQ(Ini("HUNT", "HUNT_WIDTH"), std::to_string(placed.width()));
    EXPECT_EQ(Ini("HUNT", "HUNT_LEFT"), std::to_string(placed.x()));
    Action("mnuFileHunt")->trigger();
    ASSERT_NE(Hunt(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Hunt()));
    EXPECT_EQ(Hunt()->Placement().size(), placed.size());
    EXPECT_EQ(Hunt()->WindowMinutes()->value(), 45);

    // The shutdown closes it first, so that its placement is written too.
    Hunt()->SetPlacement(QRect(60, 70, 640, 420));
    QCoreApplication::processEvents();
    const QRect last = Hunt()->Placement();
    program_->Window().close();
    EXPECT_EQ(Hunt(), nullptr);
    EXPECT_EQ(Ini("HUNT", "HUNT_HEIGHT"), std::to_string(last.height()));
}

TEST_F(HuntProgramTest, TheSettingsSetTheHuntsWindowAndFilter)
{
    settings::WriteIniValue(paths_.strIniFile, "OPTIONS", "HuntMinutes", "12");
    settings::WriteIniValue(paths_.strIniFile, "OPTIONS", "HuntStations", "pa3dfc dl1abc");
    Make([this] { return test::Recorded(world_); });
    Start();
    EXPECT_EQ(program_->Hunt().Log().Window(), 12min);
    EXPECT_THAT(program_->Hunt().Log().Stations(), testing::ElementsAre("DL1ABC", "PA3DFC"));
    // A classic host has no feed and no linked side: the hunt hears nothing, on the computer's clock.
    EXPECT_EQ(program_->Hunt().Log().Size(), 0u);
    ASSERT_NE(program_->DfStation(), nullptr);
    EXPECT_FALSE(program_->DfStation()->Running()) << "Source=none";
    Action("mnuFileSave")->trigger();
    EXPECT_EQ(Ini("OPTIONS", "HuntStations"), "pa3dfc dl1abc") << "kept as written until the hunt window sets it";
}

TEST_F(HuntProgramTest, OurDfStationStartsBesideTheHostAndSendsOnItsLinkedSide)
{
    // A KrakenSDR polled where nobody answers (port 1 of this computer): the source runs.
    settings::WriteIniValue(paths_.strIniFile, "DF", "Source", "kraken");
    settings::WriteIniValue(paths_.strIniFile, "DF", "KrakenUrl", "http://127.0.0.1:1/doa.xml");
    settings::WriteIniValue(paths_.strIniFile, "DF", "TransmitBearings", "TRUE");
    settings::WriteIniValue(paths_.strIniFile, "HOST", "MyCall", "pa9tar-7");
    test::FeedHost* host = nullptr;
    Make([&host] {
        auto made = std::make_unique<test::FeedHost>(true);
        host = made.get();
        return made;
    });
    Start();
    ASSERT_NE(program_->DfStation(), nullptr);
    EXPECT_TRUE(program_->DfStation()->Running());
    EXPECT_EQ(program_->Settings().MyCall(), "PA9TAR-7");

    df::OwnObservation own;
    own.observation = hunt::test::Bearing("PA9TAR-7", 0s, 123);
    host->side.answer = "MyCall is N0CALL";
    program_->DfStation()->Sink().Observed(own);
    ASSERT_EQ(host->side.sent.size(), 1u) << "the linked side that start-up found";
    EXPECT_DOUBLE_EQ(host->side.sent[0].observation.bearing.value(), 123);
    EXPECT_THAT(Status(), HasSubstr("\nOur DF reports not sent: MyCall is N0CALL\n"));
    EXPECT_EQ(program_->Hunt().Log().Size(), 1u) << "and into the hunt";
    EXPECT_EQ(program_->Hunt().Now(), host->side.now) << "on the host's time";
}

TEST_F(HuntProgramTest, WithoutALinkedSideTransmitBearingsSaysOnceThatNothingGoesOnTheAir)
{
    settings::WriteIniValue(paths_.strIniFile, "DF", "Source", "kraken");
    settings::WriteIniValue(paths_.strIniFile, "DF", "KrakenUrl", "http://127.0.0.1:1/doa.xml");
    settings::WriteIniValue(paths_.strIniFile, "DF", "TransmitBearings", "TRUE");
    Make([this] { return test::Recorded(world_); });
    Start();
    const std::string status = Status();
    const std::string line = std::string(OwnStation::kNoLinkedSide) + "\n";
    ASSERT_NE(status.find(line), std::string::npos) << status;
    EXPECT_EQ(status.find(line), status.rfind(line)) << "once";
}

TEST_F(HuntProgramTest, TheEmbeddedHostPlayingTheDoornHuntGivesItsFox)
{
    // Through the transcript's recorder, as the settings' Transcript key makes it: the hunt
    // finds the feed behind it, and the transcript records none of its bearings.
    auto timeline = std::make_shared<test::ManualScheduler>();
    auto transcript = std::make_shared<transcript::MemoryLines>();
    Make([timeline, transcript] {
        return transcript::RecordingHost(
            std::make_unique<embedded::EmbeddedHostFactory>(
                embedded::ReadScenarioFile(TARVIO_SOURCE_DIR "/scenarios/doorn-hunt.json"),
                embedded::EmbeddedHostFactory::DisplayMaker(), embedded::EmbeddedHost::Services{timeline, {}}),
            transcript);
    });
    Start();
    timeline->Advance(15min); // the scenario's 14 minutes, at once
    ASSERT_TRUE(QTest::qWaitFor([this] {
        const auto& result = program_->Hunt().Result();
        return result && result->revision == program_->Hunt().Log().Revision();
    }));

    Action("mnuFileHunt")->trigger();
    ASSERT_NE(Hunt(), nullptr);
    const std::vector<std::string> verdicts = Verdicts();
    // DF1FIX and DF2FIX every 2 minutes (a report that repeats the last one counted in its
    // row), PA9CAR every 30 s from 15 s on.
    EXPECT_EQ(verdicts.size(), program_->Hunt().Log().Size());
    EXPECT_GE(verdicts.size(), 28u);
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), ""), 0) << "every row has its verdict";
    const std::string summary = Hunt()->SummaryLine()->text().toStdString();
    EXPECT_THAT(summary, HasSubstr("from 3 stations"));

    const auto& estimate = program_->Hunt().Result()->outcome.estimate;
    ASSERT_TRUE(estimate);
    const geo::GeoPoint fox = hunt::test::Point(52.0450, 5.3300);
    // 18 m from it ("Hunt: 52.02.69N, 005.19.80E ±101 × 83 m (95 %), 31 bearings from 3
    // stations"), the same every time: the timeline's bearings are fixed.
    EXPECT_LT(hunt::test::DistanceBetween(estimate->fix, fox), 100) << summary;
    EXPECT_THAT(Status(), HasSubstr("Hunt estimate 52.0"));
    for (const std::string& line : transcript->lines)
        EXPECT_THAT(line, testing::Not(HasSubstr("bearing"))) << "the host's calls and events only";
    EXPECT_EQ(std::count(transcript->lines.begin(), transcript->lines.end(), R"({"event":"DataAvailable"})"), 44)
        << "one per report of the timeline";
}

} // namespace
} // namespace tarvio
