// The built program, started headless (offscreen) in a run folder of its own beside the embedded
// host with a scenario, a transcript and a settings file; the files are checked afterwards. The
// offscreen screen is 800 x 800 pixels (12000 x 12000 twips). A program that shows its fatal
// error box waits for it to be closed, which no one can do headless: its error output tells
// the test what the box says, and the test then ends it.
#include "RunFolder.h"

#include "app/startup/Title.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace tarvio {
namespace {

namespace fs = std::filesystem;
using test::ClosingAfter;
using test::kTimeout;
using test::Program;
using test::RunFolder;
using test::Scenario;
using test::WaitUntil;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class EndToEndTest : public testing::Test {
protected:
    QString Tmp() const { return tmp_.path(); }
    static std::string ErrorTitle() { return ProgramTitle() + " Error message"; }

    QTemporaryDir tmp_;
};

const std::vector<std::string> kSetupKeys{"LEFT",           "TOP",       "MINIMIZED", "PlotLineThickness",
                                          "IgnoreDistance", "ReplotAfterMapIsRedrawn", "CallSign1",
                                          "CallSign2",      "CallSign3"};

TEST_F(EndToEndTest, FirstStartCreatesSetupWithAllNineKeysCentred)
{
    RunFolder folder;
    folder.WriteScenario(Scenario(ClosingAfter(3000)));
    Program program(folder, Tmp());
    ASSERT_TRUE(WaitUntil([&] { return folder.SetupKeys().size() == 9; }));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(folder.SetupKeys(), kSetupKeys);
    // Centred: (12000 - 6030) / 2 for the window's 402 pixels; the height adds the menu bar.
    EXPECT_EQ(folder.Setup("LEFT"), "2985");
    const int top = std::stoi(folder.Setup("TOP"));
    const double outerHeight = (12000.0 - 2 * top) / 15; // pixels
    EXPECT_GT(outerHeight, 209 + 10) << "209 pixels of client area and a menu bar";
    EXPECT_LT(outerHeight, 209 + 50) << "209 pixels of client area and a menu bar";
    EXPECT_EQ(folder.Setup("MINIMIZED"), "FALSE");
    EXPECT_EQ(folder.Setup("PlotLineThickness"), "1");
    EXPECT_EQ(folder.Setup("IgnoreDistance"), "1");
    EXPECT_EQ(folder.Setup("ReplotAfterMapIsRedrawn"), "FALSE");
    EXPECT_EQ(folder.Setup("CallSign1"), "NOCALL1");
    EXPECT_EQ(folder.Setup("CallSign3"), "NOCALL3");

    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(folder.SetupKeys(), kSetupKeys);
    EXPECT_EQ(folder.Setup("LEFT"), "2985");
    const std::string transcript = folder.Read("transcript.jsonl");
    EXPECT_THAT(transcript, HasSubstr(R"("call":"NOCALL1")"));
    EXPECT_THAT(transcript, HasSubstr(R"("call":"NOCALL3")"));
}

TEST_F(EndToEndTest, HostClosingWritesTheSettingsAndEmptiesTheStationList)
{
    RunFolder folder;
    folder.SetSetup("LEFT", "100");
    folder.SetSetup("TOP", "200");
    folder.SetSetup("PlotLineThickness", "3");
    folder.SetSetup("IgnoreDistance", "4");
    folder.SetSetup("ReplotAfterMapIsRedrawn", "On");
    folder.SetSetup("CallSign2", "DL1ABC");
    std::ofstream(folder.Lst()) << "NOCALL1\r\nNOCALL2\r\n";
    Program program(folder, Tmp());
    EXPECT_EQ(program.WaitForExit(), 0);

    EXPECT_THAT(folder.SetupKeys(), testing::UnorderedElementsAreArray(kSetupKeys));
    // 100 and 200 twips put the window at pixels 7 and 13; shutdown writes where it stands.
    EXPECT_EQ(folder.Setup("LEFT"), "105");
    EXPECT_EQ(folder.Setup("TOP"), "195");
    EXPECT_EQ(folder.Setup("PlotLineThickness"), "3");
    EXPECT_EQ(folder.Setup("IgnoreDistance"), "4");
    EXPECT_EQ(folder.Setup("ReplotAfterMapIsRedrawn"), "TRUE");
    EXPECT_EQ(folder.Setup("CallSign2"), "DL1ABC");
    ASSERT_TRUE(fs::exists(folder.Lst()));
    EXPECT_EQ(fs::file_size(folder.Lst()), 0u);
    const std::string transcript = folder.Read("transcript.jsonl");
    EXPECT_THAT(transcript, HasSubstr(R"("op":"SetDrawWidth","width":3)"));
    EXPECT_THAT(transcript, HasSubstr(R"("call":"DL1ABC")"));
    EXPECT_THAT(transcript, HasSubstr("UIView32IsClosing"));
    // The map window keeps the view it showed last (the scenario's), and its keys are all there.
    const std::pair<const char*, const char*> hostKeys[] = {
        {"MapWidth", "400"},  {"MapHeight", "300"},  {"MapWestLon", "694.5"}, {"MapSouthLat", "2888.7"},
        {"MapLonSpan", "1.8"}, {"MapLatSpan", "0.9"}, {"TileSource", ""},      {"TileCacheMB", "200"},
        {"TileAttribution", ""}};
    for (const auto& [key, value] : hostKeys)
        EXPECT_EQ(folder.Host(key), value) << key;
}

TEST_F(EndToEndTest, AStationListThatCannotBeEmptiedDoesNotStopTheShutdown)
{
    struct Case {
        bool directory; ///< a folder in the station list's place, else a read-only file
        const char* guards;
    };
    for (const Case c : {Case{false, "a read-only station list"}, Case{true, "a folder in its place"}}) {
        RunFolder folder;
        folder.SetSetup("LEFT", "100");
        if (c.directory) {
            fs::create_directory(folder.Lst());
        } else {
            std::ofstream(folder.Lst()) << "NOCALL1\r\n";
            fs::permissions(folder.Lst(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        Program program(folder, Tmp());
        EXPECT_EQ(program.WaitForExit(), 0) << c.guards;
        EXPECT_EQ(folder.Setup("LEFT"), "105") << c.guards << ": the settings were written";
        if (c.directory)
            EXPECT_TRUE(fs::is_directory(folder.Lst())) << c.guards;
        else
            EXPECT_EQ(folder.Read("tarvio.LST"), "NOCALL1\r\n") << c.guards << ": left alone";
    }
}

TEST_F(EndToEndTest, ASecondInstanceIsRefusedAndTheFirstKeepsRunning)
{
    RunFolder first;
    first.WriteScenario(Scenario(ClosingAfter(5000)));
    Program running(first, Tmp());
    ASSERT_TRUE(WaitUntil([&] { return first.Read("transcript.jsonl").find(R"("call":"NOCALL3")") != std::string::npos; }));

    RunFolder second;
    {
        Program duplicate(second, Tmp());
        const std::string error = duplicate.WaitForError("The program will be stopped");
        EXPECT_THAT(error, HasSubstr(ErrorTitle()));
        EXPECT_THAT(error, HasSubstr("Another instance of this program is already running"));
        EXPECT_THAT(error, HasSubstr(second.File("tarvio.html")));
        EXPECT_TRUE(duplicate.Running()) << "the error box waits to be closed";
        duplicate.Kill();
    }
    EXPECT_EQ(second.SetupKeys().size(), 0u) << "no setting was read or written";
    EXPECT_FALSE(fs::exists(second.Lst()));
    EXPECT_THAT(second.Read("tarvio.INI"), Not(HasSubstr("[SETUP]")));

    EXPECT_TRUE(running.Running());
    EXPECT_EQ(running.WaitForExit(), 0);
    EXPECT_EQ(first.SetupKeys(), kSetupKeys);
    EXPECT_EQ(fs::file_size(first.Lst()), 0u);
}

TEST_F(EndToEndTest, HostVersionGate)
{
    struct Case {
        std::optional<FileVersion> marker;
        const char* text; ///< the version text, for a rejected marker; nullptr when accepted
        const char* guards;
    };
    const Case cases[] = {
        {FileVersion{1, 5, 0, 5}, nullptr, "the oldest supported version, 1.55"},
        {FileVersion{1, 6, 0, 9}, nullptr, "the newest supported version, 1.69"},
        {FileVersion{1, 6, 9, 0}, nullptr, "1.60: the third number plays no part"},
        {FileVersion{1, 5, 0, 4}, "1.54", "just too old"},
        {FileVersion{1, 7, 0, 0}, "1.70", "just too new"},
        {FileVersion{2, 0, 0, 0}, "2.00", "a later major version"},
        {FileVersion{1, 6, 0, 95}, "1.695", "sorts after 1.69 as a text"},
        {std::nullopt, "Unable to locate EXE file", "no host executable beside the program"},
    };
    for (const Case& c : cases) {
        RunFolder folder(c.marker);
        Program program(folder, Tmp());
        if (c.text == nullptr) {
            EXPECT_EQ(program.WaitForExit(), 0) << c.guards;
            EXPECT_EQ(folder.SetupKeys(), kSetupKeys) << c.guards;
            continue;
        }
        const std::string error = program.WaitForError("The program will be stopped");
        EXPECT_THAT(error, HasSubstr(ErrorTitle())) << c.guards;
        EXPECT_THAT(error, HasSubstr(std::string("Your current version of uiview32 (") + c.text +
                                     ") is invalid for this add-on, minimum version 1.55, maximum version 1.69 "
                                     "is required"))
            << c.guards;
        EXPECT_THAT(error, HasSubstr("The following error has ocurred, you may want to read the online help file (" +
                                     folder.File("tarvio.html") + ") on this :"))
            << c.guards;
        program.Kill();
        EXPECT_TRUE(folder.SetupKeys().empty()) << c.guards << ": the settings were not read";
        EXPECT_FALSE(fs::exists(folder.Lst())) << c.guards;
    }
}

TEST_F(EndToEndTest, AHostThatCannotStartEndsWithOneMessageAndNothingSaved)
{
    RunFolder folder;
    folder.WriteScenario("{ \"map\": ");
    folder.SetSetup("LEFT", "100");
    std::ofstream(folder.Lst()) << "NOCALL1\r\n";
    Program program(folder, Tmp());
    const std::string error = program.WaitForError("The program will be stopped");
    EXPECT_THAT(error, HasSubstr(ErrorTitle()));
    EXPECT_THAT(error, HasSubstr("The host program could not be started: "));
    EXPECT_THAT(error, HasSubstr(folder.File("scenario.json")));
    const auto count = [&error](const std::string& text) {
        std::size_t n = 0;
        for (auto at = error.find(text); at != std::string::npos; at = error.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(ErrorTitle()), 1u) << "one error box:\n" << error;
    EXPECT_EQ(count("The program will be stopped"), 1u) << "one error box:\n" << error;
    program.Kill();
    EXPECT_EQ(folder.Setup("LEFT"), "100") << "shutdown did not run";
    EXPECT_EQ(folder.Read("tarvio.LST"), "NOCALL1\r\n");
}

} // namespace
} // namespace tarvio
