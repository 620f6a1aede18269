// The running program under bad data: the program's own parts (main window, host link, plot
// command, shutdown) beside the embedded host and its map window, offscreen, started as start-up
// starts them. The host's scenario feeds station texts and positions of every odd kind, takes a
// station away between its lookup and the next plot and raises 10,000 DataAvailable at once,
// with the replot option on, so that each odd station is plotted. After every plot every box
// shows a text and the log keeps its limit; after each round of bad data the next good plot
// gives what the first one gave; memory does not grow from round to round.
#include "app/hosts/MakeHost.h"
#include "app/startup/ProgramPaths.h"
#include "app/startup/Startup.h"
#include "app/startup/StartupSteps.h"
#include "app/startup/Title.h"
#include "app/window/MainWindow.h"
#include "app/window/Program.h"
#include "common/StatusLog.h"
#include "hostmap/MapDisplay.h"
#include "mapwindow/MapWindow.h"
#include "settings/IniFile.h"
#include "support/FakeHost.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <iostream>
#include <sstream>

namespace tarvio {
namespace {

using testing::HasSubstr;

/// Rounds of bad data; the first warms up, memory is compared between the second and the last.
constexpr int kRounds = 4;
constexpr int kDataAvailableBurst = 10000;

/// Kilobytes of this process's memory from /proc/self/status: "VmRSS" now, "VmHWM" at its peak.
long MemoryKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

/// text as a JSON string, every control character and quote escaped.
std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

struct GoodStation {
    const char* call;
    double lat, lon; ///< minutes of arc
    const char* info3;
};
const GoodStation kGood[] = {{"NOCALL1", 2888.90, 695.21, "DF %040%010"},
                             {"NOCALL2", 2889.22, 695.91, "DF %255%008"},
                             {"NOCALL3", 2889.50, 695.33, "DF %160%012"}};

/// A set_station step: lat and lon are JSON values (numbers or the texts "nan", "inf", "-inf").
std::string SetStation(const std::string& call, const std::string& lat, const std::string& lon,
                       const std::string& info)
{
    return R"({"set_station": {"call": )" + Json(call) + R"(, "lat": )" + lat + R"(, "lon": )" + lon +
           R"(, "info1": )" + Json(info) + R"(, "info2": )" + Json(info) + R"(, "info3": )" + Json(info) + "}},\n";
}

std::string SetGood(const GoodStation& station)
{
    return SetStation(station.call, std::to_string(station.lat), std::to_string(station.lon), station.info3);
}

const std::string kPlot = "{\"event\": \"MapHasChanged\"},\n"; ///< with the replot option on: a plot

/// Station texts of every odd kind; JSON itself cannot carry bytes that are not UTF-8, so the
/// nearest it has (lone surrogates) stand in for them here (see InvalidUtf8FromTheHost).
std::vector<std::string> OddTexts()
{
    return {
        "",
        std::string(100000, 'A'),
        "DF %045%010" + std::string(100000, 'x'),
        std::string(1000, '%'),
        "%%%%045%%%%010%%",
        "DF %" + std::string(400, '9') + "%010",
        std::string(400, '7'),
        "DF %-0%010",
        "DF %1e9%010",
        "DF %nan%010",
        "DF %inf%010",
        "DF %-1e999%010",
        std::string("DF \0%045\0%010", 13),
        "\x01\x02\x1b[31m\t\r\n\x7f DF %045%010",
    };
}

/// One round of bad data: odd texts, odd positions, a station gone, a burst; then the good
/// stations again and a good plot.
std::string BadRound()
{
    std::string events;
    for (const std::string& text : OddTexts())
        events += SetStation("NOCALL1", "2888.90", "695.21", text) + kPlot;
    events += R"({"set_station": {"call": "NOCALL3", "lat": 2889.50, "lon": 695.33, "info3": "\ud800 DF %160%012 \udfff"}},)"
              "\n" + kPlot;
    const std::pair<const char*, const char*> positions[] = {
        {"\"nan\"", "695.21"}, {"2888.90", "\"inf\""}, {"\"-inf\"", "\"nan\""}, {"9000", "695.21"},
        {"-9000", "695.21"},   {"2888.90", "1e30"},    {"5400", "-10800"},
    };
    for (const auto& [lat, lon] : positions)
        events += SetStation("NOCALL1", lat, lon, "DF %040%010") + SetStation("NOCALL2", lat, lon, "DF %255%008") + kPlot;
    for (const GoodStation& station : kGood)
        events += SetGood(station);
    events += kPlot;
    events += R"({"remove_station": "NOCALL2"},)" "\n" + kPlot; // looked up by the plot before, gone now
    for (int i = 0; i < kDataAvailableBurst; ++i)
        events += "{\"event\": \"DataAvailable\"},";
    events += "\n";
    for (const GoodStation& station : kGood)
        events += SetGood(station);
    return events + kPlot;
}

std::string BadDataScenario()
{
    std::string events = kPlot; // the first good plot
    for (int round = 0; round < kRounds; ++round)
        events += BadRound();
    events += R"({"event": "UIView32IsClosing"})";
    return R"({"map": {"pixel_width": 400, "pixel_height": 300, "west_lon": 694.5, "south_lat": 2888.7,
                       "lon_span": 1.8, "lat_span": 0.9},
               "stations": [)" +
           [] {
               std::string stations;
               for (const GoodStation& s : kGood)
                   stations += std::string(stations.empty() ? "" : ",") + "{\"call\": \"" + s.call + "\", \"lat\": " +
                               std::to_string(s.lat) + ", \"lon\": " + std::to_string(s.lon) +
                               ", \"info3\": \"" + s.info3 + "\"}";
               return stations;
           }() +
           "],\n\"events\": [" + events + "]}";
}

/// Start-up's steps as the program runs them, but for the environment's: the single-instance
/// guard and the version gate pass, and a fatal error is recorded instead of shown.
class Startup final : public StartupSteps {
public:
    explicit Startup(Program& program) : program_(program) {}
    std::string error;

    bool AnotherInstanceRunning() override { return false; }
    void ActivateOtherInstance() override {}
    std::string HostVersionText() override { return "1.69"; }
    void ReportError(const std::string& message) override { error = message; }
    void SetCaption() override { program_.Window().SetCaption(); }
    void LoadSettings() override { program_.Window().LoadSettings(); }
    void ShowWindow() override { program_.Window().show(); }
    void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
    void CreateHostApplication() override { program_.Link().CreateApplication(); }
    void ObtainHostMap() override { program_.Link().ObtainMap(); }
    void MakeTopmost() override { program_.Window().MakeTopmost(); }
    void FillCallSigns() override { program_.Window().FillCallSigns(); }
    void LookupStations() override { program_.Link().LookupStations(); }

private:
    Program& program_;
};

/// What the boxes of the plot's results show.
struct PlotTexts {
    std::vector<std::string> boxes; ///< bearings, pairs and the fix, in the window's order
    friend bool operator==(const PlotTexts&, const PlotTexts&) = default;
};

class BadDataTest : public testing::Test {
protected:
    BadDataTest() : paths_(MakeProgramPaths(folder_.path().toStdString(), "tarvio")) {}

    template <typename T> T* Child(const char* name) const
    {
        return program_->Window().findChild<T*>(QString::fromLatin1(name));
    }

    PlotTexts Results() const
    {
        PlotTexts texts;
        for (const char* name : {"txtDF1", "txtDF2", "txtDF3", "TxtSol01", "TxtSol20", "TxtSol12", "TxtSolution"})
            texts.boxes.push_back(Child<QLineEdit>(name)->text().toStdString());
        return texts;
    }

    /// Every box of the window that shows a text: its name, for each one that shows none.
    std::vector<std::string> EmptyBoxes() const
    {
        std::vector<std::string> empty;
        for (const QLineEdit* box : program_->Window().findChildren<QLineEdit*>())
            if (box->text().isEmpty())
                empty.push_back(box->objectName().toStdString());
        if (Child<QLabel>("LblObject")->text().isEmpty())
            empty.emplace_back("LblObject");
        return empty;
    }

    QTemporaryDir folder_;
    ProgramPaths paths_;
    std::unique_ptr<Program> program_;
};

TEST_F(BadDataTest, TheProgramRunsOnShowsTextsKeepsItsLimitsAndPlotsRightAfterwards)
{
    {
        std::ofstream(folder_.filePath(QStringLiteral("bad.json")).toStdString()) << BadDataScenario();
    }
    settings::WriteIniValue(paths_.strIniFile, "HOST", "Scenario", "bad.json");
    settings::WriteIniValue(paths_.strIniFile, "SETUP", "ReplotAfterMapIsRedrawn", "TRUE");
    settings::WriteIniValue(paths_.strIniFile, "SETUP", "IgnoreDistance", "6"); // 200 km: every pair counts
    const MapWindowMaker makeMapWindow = [](hostmap::MapScene& scene) {
        auto window = std::make_unique<mapwindow::MapWindow>(scene);
        window->show();
        return std::unique_ptr<hostmap::MapDisplay>(std::move(window));
    };
    program_ = std::make_unique<Program>(ProgramTitle(), paths_, [this, makeMapWindow] {
        return MakeHost(paths_.strIniFile, paths_.folder, makeMapWindow);
    });

    // After each plot (the log's last line is the map event's): the checks of every plot, the
    // results of every good one, and the memory at the end of each round.
    std::vector<PlotTexts> goodPlots;
    std::vector<long> memoryAfterRound;
    std::vector<std::string> problems;
    int plots = 0;
    std::size_t longestLog = 0;
    QPlainTextEdit* log = Child<QPlainTextEdit>("txtStatus");
    ASSERT_NE(log, nullptr);
    const int plotsPerRound = static_cast<int>(OddTexts().size()) + 1 + 7 + 1 + 1 + 1;
    QObject::connect(log, &QPlainTextEdit::textChanged, log, [&] {
        const QString text = log->toPlainText();
        if (!text.endsWith(QStringLiteral("MapHasChanged()\n")))
            return;
        ++plots;
        longestLog = std::max(longestLog, static_cast<std::size_t>(text.size()));
        for (const std::string& name : EmptyBoxes())
            problems.push_back("plot " + std::to_string(plots) + ": the box " + name + " shows no text");
        if ((plots - 1) % plotsPerRound == 0) { // the first plot, and the last of each round
            goodPlots.push_back(Results());
            if (plots > 1)
                memoryAfterRound.push_back(MemoryKb("VmRSS"));
        }
    });

    Startup startup(*program_);
    ASSERT_TRUE(RunStartup(startup)) << startup.error;
    QEventLoop loop;
    QObject::connect(&program_->Window(), &MainWindow::closed, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit); // a bound for a program that hangs
    loop.exec();

    EXPECT_FALSE(program_->Window().isVisible()) << "the program ran to the host's closing";
    EXPECT_EQ(plots, 1 + kRounds * plotsPerRound);
    EXPECT_THAT(problems, testing::IsEmpty());
    EXPECT_LE(longestLog, kStatusLogLimit + 20) << "after its last line the log holds at most its limit";
    ASSERT_EQ(goodPlots.size(), static_cast<std::size_t>(kRounds + 1));
    EXPECT_THAT(goodPlots.front().boxes.back(), testing::MatchesRegex("48\\.[0-9]{2}\\.[0-9]{2}N, 011\\.[0-9]{2}\\.[0-9]{2}E"))
        << "the first good plot has a fix, in Munich";
    for (std::size_t round = 1; round < goodPlots.size(); ++round)
        EXPECT_EQ(goodPlots[round].boxes, goodPlots.front().boxes) << "the good plot after round " << round;

    // Memory: the rounds after the first leave it where the second left it.
    ASSERT_EQ(memoryAfterRound.size(), static_cast<std::size_t>(kRounds));
    const long grown = memoryAfterRound.back() - memoryAfterRound[1];
    const long peak = MemoryKb("VmHWM");
    std::cout << "Bad data: " << plots << " plots, " << kRounds * kDataAvailableBurst
              << " DataAvailable; memory after each round (kB):";
    for (const long kb : memoryAfterRound)
        std::cout << ' ' << kb;
    std::cout << "; peak " << peak << " kB; the good plot's fix: " << goodPlots.back().boxes.back() << std::endl;
    RecordProperty("peak_rss_kb", static_cast<int>(peak));
    EXPECT_LT(grown, 4096) << "kB grown over " << kRounds - 2 << " rounds of bad data";
}

TEST_F(BadDataTest, InvalidUtf8FromTheHost)
{
    // Bytes that are not UTF-8 (a host that passes on what a radio received), which a scenario
    // cannot carry: from the in-memory host.
    test::FakeWorld world;
    world.stations["NOCALL1"] = {"\xff\xfe", "\xc3(", "DF %045%010\xe2\x82", 3000, 600};
    world.stations["NOCALL2"] = {"\x80\x80\x80", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80%315%010", 3000, 630};
    world.stations["NOCALL3"] = {"", "", "\xc0\xaf DF %090%0\xff", 3020, 615};
    program_ = std::make_unique<Program>(ProgramTitle(), paths_, [&world] { return test::Recorded(world); });
    Startup startup(*program_);
    ASSERT_TRUE(RunStartup(startup)) << startup.error;
    program_->Window().SelectIgnoreDistance(6);
    program_->Window().Plot();
    EXPECT_THAT(EmptyBoxes(), testing::IsEmpty());
    EXPECT_EQ(Child<QLineEdit>("txtDF1")->text(), QStringLiteral("45 deg +/-10"));
    EXPECT_EQ(Child<QLineEdit>("txtDF3")->text(), QStringLiteral("invalid data"));
    EXPECT_THAT(Child<QPlainTextEdit>("txtStatus")->toPlainText().toStdString(), HasSubstr("End of info for NOCALL3"));
}

} // namespace
} // namespace tarvio
