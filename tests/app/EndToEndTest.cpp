// The built program, started headless (offscreen) in a run folder of its own beside the embedded
// host with a scenario, a transcript and a settings file; the files are checked afterwards. The
// offscreen screen is 800 x 800 pixels (12000 x 12000 twips). A program that shows its fatal
// error box waits for it to be closed, which no one can do headless: its error output tells
// the test what the box says, and the test then ends it.
#include "app/version/FileVersion.h"
#include "tools/pe/PeImageWriter.h"
#include "app/startup/Title.h"
#include "settings/IniFile.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <optional>

namespace tarvio {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr int kTimeout = 15000; ///< milliseconds: generous, for a loaded machine

/// A scenario: three stations with bearing reports, and the events given.
std::string Scenario(const std::string& events)
{
    return R"({
  "map": { "pixel_width": 400, "pixel_height": 300,
           "west_lon": 694.5, "south_lat": 2888.7, "lon_span": 1.8, "lat_span": 0.9 },
  "stations": [
    { "call": "NOCALL1", "lat": 2888.90, "lon": 695.21, "info3": "DF %040%010" },
    { "call": "NOCALL2", "lat": 2889.22, "lon": 695.91, "info3": "DF %255%008" },
    { "call": "NOCALL3", "lat": 2889.50, "lon": 695.33, "info3": "DF %160%012" }
  ],
  "events": [)" + events +
           "]\n}\n";
}

/// The host closes once the program has had delayMs milliseconds to start.
std::string ClosingAfter(int delayMs)
{
    return R"({ "event": "UIView32IsClosing", "delay_ms": )" + std::to_string(delayMs) + " }";
}

/// A run folder with the program, its help page, a host version marker and the host's files.
class RunFolder {
public:
    /// marker: the file version of uiview32.exe, or nothing for no marker at all.
    explicit RunFolder(std::optional<FileVersion> marker = FileVersion{1, 6, 0, 9})
    {
        const QString run = QStringLiteral(TARVIO_RUN_DIR);
        EXPECT_TRUE(QFile::copy(run + "/tarvio", Path("tarvio")));
        EXPECT_TRUE(QFile::copy(run + "/tarvio.html", Path("tarvio.html")));
        if (marker) {
            PeImageWriter::Options options;
            options.fileVersion = *marker;
            const std::vector<std::uint8_t> bytes = PeImageWriter::Build(options).bytes;
            std::ofstream(Path("uiview32.exe").toStdString(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        settings::WriteIniValue(Ini(), "HOST", "Scenario", "scenario.json");
        settings::WriteIniValue(Ini(), "HOST", "Transcript", "transcript.jsonl");
        WriteScenario(Scenario(ClosingAfter(0)));
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    std::string File(const char* name) const { return Path(name).toStdString(); }
    std::string Ini() const { return File("tarvio.INI"); }
    std::string Lst() const { return File("tarvio.LST"); }
    void WriteScenario(const std::string& json) const { std::ofstream(File("scenario.json")) << json; }
    std::string Setup(const char* key) const { return settings::ReadIniValue(Ini(), "SETUP", key, "<missing>"); }
    std::string Host(const char* key) const { return settings::ReadIniValue(Ini(), "HOST", key, "<missing>"); }
    void SetSetup(const char* key, const char* value) const { settings::WriteIniValue(Ini(), "SETUP", key, value); }

    /// The keys of section SETUP in the order of the file.
    std::vector<std::string> SetupKeys() const
    {
        std::vector<std::string> keys;
        std::ifstream file(Ini());
        bool inSetup = false;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[')
                inSetup = line == "[SETUP]";
            else if (inSetup && line.find('=') != std::string::npos)
                keys.push_back(line.substr(0, line.find('=')));
        }
        return keys;
    }

    std::string Read(const char* name) const
    {
        std::ifstream file(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    QTemporaryDir dir_;
};

/// The program started in a run folder. tmp: the folder for temporary files, where the
/// program's single-instance socket lives; instances that share it see each other.
class Program {
public:
    Program(const RunFolder& folder, const QString& tmp)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(QDir::tempPath());
        process_.start(folder.Path("tarvio"), {});
        EXPECT_TRUE(process_.waitForStarted(kTimeout));
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kTimeout);
        }
    }

    /// Waits for the program to end by itself; its exit code, or nothing when it did not end.
    std::optional<int> WaitForExit()
    {
        if (!process_.waitForFinished(kTimeout) || process_.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return process_.exitCode();
    }

    /// Waits until the error output holds text; the error output so far.
    std::string WaitForError(const std::string& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (error_.find(text) == std::string::npos && timer.elapsed() < kTimeout &&
               process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            error_ += process_.readAllStandardError().toStdString();
        }
        error_ += process_.readAllStandardError().toStdString();
        return error_;
    }

    bool Running() const { return process_.state() == QProcess::Running; }
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(kTimeout);
    }

private:
    QProcess process_;
    std::string error_;
};

/// Waits until condition holds or the time is up; whether it holds.
template <typename Condition> bool WaitUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kTimeout)
            return false;
        QThread::msleep(20);
    }
    return true;
}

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
