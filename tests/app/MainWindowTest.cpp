// The main window under the offscreen platform, connected to the in-memory host: its controls,
// menus and check marks, the About text, the key rule of the call-sign boxes, the host's events,
// the Help command and the ways the window closes.
#include "app/form/AboutText.h"
#include "app/form/MainWindowLayout.h"
#include "app/startup/ProgramPaths.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/Startup.h"
#include "app/startup/StartupSteps.h"
#include "app/startup/Title.h"
#include "app/window/CallSignEdit.h"
#include "app/window/MainWindow.h"
#include "app/window/Program.h"
#include "app/window/ProgramStartup.h"
#include "help/HelpBrowser.h"
#include "settings/IniFile.h"
#include "support/FakeHost.h"

#include <gmock/gmock.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QFileDialog>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>

#include <sys/stat.h>

namespace tarvio {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// Start-up's steps as the program runs them, recorded: the single-instance guard and the host
/// version pass (the environment's part is stood in for), the window's and the host link's
/// steps run for real.
class RecordingStartup final : public StartupSteps {
public:
    // Holds the real steps by reference and does not own them; in Start the real steps are
    // declared first, so they outlive this recorder.
    explicit RecordingStartup(StartupSteps& program) : program_(program) {}
    // Step names in call order. A ReportError entry carries its message after the name, which is
    // why Start matches it by prefix.
    std::vector<std::string> steps;

    // Answers false without asking the environment, so start-up always goes on as the only
    // instance. The comma operator records the step first and then yields false.
    bool AnotherInstanceRunning() override { return Step("AnotherInstanceRunning"), false; }
    // Recorded only and never forwarded. With the answer above always false, start-up is not
    // expected to reach it.
    void ActivateOtherInstance() override { Step("ActivateOtherInstance"); }
    // A fixed version text takes the place of asking the host, so the host version check passes
    // without one.
    std::string HostVersionText() override { return Step("HostVersionText"), "1.60"; }
    // Not forwarded: the message goes into the step name, where Start can find it and fail the
    // test.
    void ReportError(const std::string& message) override { Step("ReportError " + message); }
    // This step and each one below records its name first and then runs the program's own step, so
    // the window and the host link really start.
    void SetCaption() override { Step("SetCaption"), program_.SetCaption(); }
    void LoadSettings() override { Step("LoadSettings"), program_.LoadSettings(); }
    void ShowWindow() override { Step("ShowWindow"), program_.ShowWindow(); }
    void ProcessPendingEvents() override { Step("ProcessPendingEvents"), program_.ProcessPendingEvents(); }
    void CreateHostApplication() override { Step("CreateHostApplication"), program_.CreateHostApplication(); }
    void ObtainHostMap() override { Step("ObtainHostMap"), program_.ObtainHostMap(); }
    void MakeTopmost() override { Step("MakeTopmost"), program_.MakeTopmost(); }
    void FillCallSigns() override { Step("FillCallSigns"), program_.FillCallSigns(); }
    void LookupStations() override { Step("LookupStations"), program_.LookupStations(); }

private:
    // Takes the name by value and moves it into the list, so a concatenated message such as
    // ReportError's is not copied a second time.
    void Step(std::string name) { steps.push_back(std::move(name)); }
    StartupSteps& program_;
};

/// The program (main window, host link, shutdown) beside the in-memory host, with its files in
/// a folder of its own.
class MainWindowTest : public testing::Test {
protected:
    // Members are initialised in declaration order; dir_ is declared before paths_, so the
    // temporary folder exists before its path is read here.
    MainWindowTest() : paths_(MakeProgramPaths(dir_.path().toStdString(), "tarvio"))
    {
        // The stations the in-memory host knows, keyed by call sign. The first two carry bearing
        // reports that the window turns into bearing texts such as "45 deg +/-10"; the third has a
        // report the window shows as "no data".
        world_.stations["NOCALL1"] = {"RDF team 1", "fox hunt", "DF %045%010", 3000, 600};
        world_.stations["NOCALL2"] = {"RDF team 2", "fox hunt", "DF %315%010", 3000, 630};
        world_.stations["NOCALL3"] = {"RDF team 3", "fox hunt", "no report", 3020, 615};
        // The host link comes from this factory over world_, and the tests read the program's host
        // calls back through world_.Calls and world_.calls().
        program_ = std::make_unique<Program>(ProgramTitle(), paths_, [this] { return test::Recorded(world_); });
        // The program owns the window, so this pointer dangles once program_ is reset or replaced;
        // the settings-file test fetches it again after each new program.
        window_ = &program_->Window();
    }

    ~MainWindowTest() override
    {
        // Destroys the program, and with it the window and host link, before the rest of the
        // fixture.
        program_.reset();
        // Deletes objects left to deleteLater during the test, so none of them survives into the
        // next test's window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Start-up, as the program runs it.
    void Start()
    {
        // Runs the real start-up sequence against this fixture's program, single-instance guard,
        // title and paths.
        ProgramStartup startup(*program_, instance_, ProgramTitle(), paths_);
        RecordingStartup recording(startup);
        // Because Start returns void, a failure here leaves only Start; gtest records it, and the
        // calling test goes on with a window that did not finish starting.
        ASSERT_TRUE(RunStartup(recording));
        // A step that logged through ReportError fails the test here, even when start-up as a
        // whole succeeded.
        EXPECT_THAT(recording.steps, Not(Contains(testing::StartsWith("ReportError"))));
        // LookupStations is the last step, so its being last shows that start-up ran to the end
        // rather than stopping early.
        EXPECT_EQ(recording.steps.back(), "LookupStations");
    }

    template <typename T> T* Child(const char* name) const
    {
        // findChild searches recursively, so a control inside the central widget or a menu is
        // found by its object name alone.
        T* child = window_->findChild<T*>(QString::fromLatin1(name));
        // A missing child is reported but still returned as null; callers that dereference it
        // first fail the test and then crash.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QAction* Action(const char* name) const { return Child<QAction>(name); }
    // All actions that share one object name, such as the six distance items. Index 0 is 1 km and
    // index 5 is 200 km, the order MenuTreeWithItsCaptions checks.
    QList<QAction*> Items(const char* name) const { return window_->findChildren<QAction*>(QString::fromLatin1(name)); }
    // The boxes are named txtCallSign1 to txtCallSign3, so n counts from 1.
    QLineEdit* CallSign(int n) const { return Child<QLineEdit>(("txtCallSign" + std::to_string(n)).c_str()); }
    std::string Status() const { return Child<QPlainTextEdit>("txtStatus")->toPlainText().toStdString(); }
    std::string Ini(const std::string& key) const
    {
        // The "<missing>" default tells an absent key apart from a key written with an empty
        // value.
        return settings::ReadIniValue(paths_.strIniFile, "SETUP", key, "<missing>");
    }
    // Only the station lookups, each one a JSON line with the call sign asked for and whether the
    // host found it.
    std::vector<std::string> Lookups() { return world_.Calls("GetStationInfo"); }
    // Runs pending deferred deletions, so a window closed through deleteLater is really gone and
    // any QPointer to it reads null.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir dir_;
    ProgramPaths paths_;
    test::FakeWorld world_;
    // The guard's name includes the process id, so test processes running side by side do not
    // share one guard.
    SingleInstance instance_{QStringLiteral("tarvio-window-test-") + QString::number(QCoreApplication::applicationPid())};
    std::unique_ptr<Program> program_;
    MainWindow* window_ = nullptr;
};

TEST_F(MainWindowTest, ControlsSitAtTheirPlacesWithTheirTextsAndNames)
{
    // Every expected rectangle below assumes 96 dpi. At that density one pixel is 15 twips (1440
    // twips per inch divided by 96).
    ASSERT_DOUBLE_EQ(window_->screen()->logicalDotsPerInch(), 96); // 15 twips per pixel
    // Each entry is a control's designed place in twips, together with its text, accessible name
    // and boldness.
    for (const ControlPlace& place : MainWindowControls()) {
        QWidget* widget = Child<QWidget>(place.name.c_str());
        ASSERT_NE(widget, nullptr);
        // Integer division by 15 rounds down. For example, the log's width of 5775 twips gives 385
        // pixels.
        EXPECT_EQ(widget->geometry(), QRect(place.left / 15, place.top / 15, place.width / 15, place.height / 15))
            << place.name;
        QString text;
        // The text is read according to the kind of widget; a control of any other kind is
        // compared as an empty text.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* log = qobject_cast<QPlainTextEdit*>(widget))
            text = log->toPlainText();
        EXPECT_EQ(text.toStdString(), place.text) << place.name;
        // An empty accessible name in the table means that control's name is not checked.
        if (!place.accessibleName.empty()) {
            EXPECT_EQ(widget->accessibleName().toStdString(), place.accessibleName) << place.name;
        }
        EXPECT_EQ(widget->font().bold(), place.bold) << place.name;
        // Every control uses 8.25 points; only the bold controls must also use the named family.
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), 8.25) << place.name;
        if (place.bold) {
            EXPECT_EQ(widget->font().family(), QStringLiteral("MS Sans Serif")) << place.name;
        }
    }
    // The accessible name of this intersection box is checked here beside the table.
    EXPECT_EQ(Child<QLineEdit>("TxtSol20")->accessibleName(), QStringLiteral("Intersection 3-1"));
    EXPECT_TRUE(Child<QLabel>("LblObject")->wordWrap());
}

TEST_F(MainWindowTest, ScreenReadersGetTheWindowTitleAndEachBoxByNameWithItsText)
{
    Start();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_);
    ASSERT_NE(window, nullptr);
    // The window's accessible name is the program title that start-up set as its caption.
    EXPECT_EQ(window->text(QAccessible::Name).toStdString(), ProgramTitle());
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(CallSign(2));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Call-sign 2"));
    // A screen reader reads the box's text as its value: after start-up the second box holds
    // NOCALL2.
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("NOCALL2"));
    QAccessibleInterface* bearing = QAccessible::queryAccessibleInterface(Child<QLineEdit>("txtDF1"));
    ASSERT_NE(bearing, nullptr);
    EXPECT_EQ(bearing->text(QAccessible::Name), QStringLiteral("Bearing 1"));
    // The value is the bearing text the window derived from NOCALL1's report, not the raw report.
    EXPECT_EQ(bearing->text(QAccessible::Value), QStringLiteral("45 deg +/-10"));
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(Child<QLabel>("Label3"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("Intersection points"));

    // The object state is a caption with a name of its own: its text reaches the screen reader
    // as the description, also after the plot has changed it.
    QLabel* objectState = Child<QLabel>("LblObject");
    QAccessibleInterface* state = QAccessible::queryAccessibleInterface(objectState);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(QAccessible::Name), QStringLiteral("Object state"));
    // Before any plot, the object state caption reads "-", and its description follows that text.
    EXPECT_EQ(state->text(QAccessible::Description), QStringLiteral("-"));
    Items("mnuIgnoreDistance")[5]->trigger(); // 200 km: the fix of stations 1 and 2 counts
    Action("mnuPlot")->trigger();
    ASSERT_NE(objectState->text(), QStringLiteral("-"));
    // The description still matches after the plot rewrote the caption, so it tracks the caption's
    // current text.
    EXPECT_EQ(state->text(QAccessible::Description), objectState->text());
}

TEST_F(MainWindowTest, CrossingsBeyondTheIgnoreDistanceNameTheMenuInTheBoxesTooltips)
{
    Start();
    Items("mnuIgnoreDistance")[0]->trigger(); // 1 km, the default: the stations are farther apart
    Action("mnuPlot")->trigger();
    const std::string menu = "Options > ignore intersection if distance more then";
    // TxtSol01 is the intersection box of stations 1 and 2.
    QLineEdit* pair = Child<QLineEdit>("TxtSol01");
    ASSERT_EQ(pair->text(), QStringLiteral("distance > 1 km.")) << "the plot command's text, as it was";
    // The tooltip is the box text, then a line break, then a hint that repeats the distance and
    // names the menu path where it can be raised.
    EXPECT_EQ(pair->toolTip().toStdString(),
              "distance > 1 km.\nThe lines cross more than 1 km from the stations. Allow more in " + menu);
    QLineEdit* solution = Child<QLineEdit>("TxtSolution");
    ASSERT_EQ(solution->text(), QStringLiteral("No solution"));
    // The solution box gets the same menu hint when no crossing falls within the distance.
    EXPECT_THAT(solution->toolTip().toStdString(), HasSubstr(menu));
    // The hint goes only into tooltips; the log keeps the plot's own lines.
    EXPECT_THAT(Status(), Not(HasSubstr(menu))) << "the log keeps the plot command's lines alone";

    Items("mnuIgnoreDistance")[5]->trigger(); // 200 km
    Action("mnuPlot")->trigger();
    // After widening to 200 km no crossing lies beyond the distance, so each tooltip falls back to
    // the box text alone.
    EXPECT_EQ(pair->toolTip(), pair->text()) << "no hint without a crossing beyond the distance";
    EXPECT_EQ(solution->toolTip(), solution->text());
}

TEST_F(MainWindowTest, EachBoxShowsItsWholeTextAsTooltipAndToScreenReaders)
{
    // A bearing of 400 is out of range, which gives the pair box a long text of its own.
    world_.stations["NOCALL1"].info3 = "DF %400%010"; // a bearing out of range: a long pair text
    Start();
    Action("mnuPlot")->trigger();
    EXPECT_EQ(Child<QLineEdit>("TxtSol01")->text(), QStringLiteral("bearing NOCALL1 out of range"));
    // The text is set directly, so the tooltip must follow text that did not come from a plot.
    CallSign(3)->setText(QStringLiteral("DL9XYZ-15")); // typed, not set by the program
    // Covers every line edit in the window: call-sign, bearing, intersection and solution boxes.
    for (QLineEdit* box : window_->findChildren<QLineEdit*>()) {
        EXPECT_EQ(box->toolTip(), box->text()) << box->objectName().toStdString();
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(reader, nullptr);
        // Screen readers get each box's text as its description, in addition to the tooltip.
        EXPECT_EQ(reader->text(QAccessible::Description), box->text()) << box->objectName().toStdString();
    }
    EXPECT_EQ(Child<QLabel>("LblObject")->toolTip(), Child<QLabel>("LblObject")->text());
}

TEST_F(MainWindowTest, ASettingsFileThatCannotBeUsedIsReportedInTheLogAndNothingIsWrittenOutside)
{
    QTemporaryDir elsewhere;
    // The link case points into this second temporary folder, so any write made through the link
    // would show up here.
    const std::string outside = elsewhere.filePath(QStringLiteral("mine.ini")).toStdString();
    const struct {
        std::function<void()> make;
        const char* readReason;  ///< in the log after start-up; nullptr: read normally
        const char* saveReason;  ///< in the log after Save settings
        const char* guards;
    } cases[] = {
        {[&] { ASSERT_EQ(::mkfifo(paths_.strIniFile.c_str(), 0644), 0); }, "it is not a regular file",
         "it is not a regular file", "a FIFO: start-up does not wait for a writer"},
        {[&] { fs::create_directory(paths_.strIniFile); }, "Is a directory", "Is a directory", "a folder"},
        {[&] {
             // A settings file with one call sign, placed in the other folder.
             std::ofstream(outside) << "[SETUP]\nCallSign1=DL1ABC\n";
             // The program's settings path becomes a symbolic link to that outside file.
             fs::create_symlink(outside, paths_.strIniFile);
         },
         nullptr, "it is a symbolic link to a file in another folder", "a link to another folder: read, never written"},
        {[&] {
             std::ofstream(paths_.strIniFile) << "[SETUP]\nCallSign1=DL1ABC\n";
             // Read permission only for owner, group and others, so the file can still be read but
             // saving into it fails.
             fs::permissions(paths_.strIniFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         nullptr, "the file is read-only", "a read-only file"},
    };
    // Each case starts from nothing at the settings path and builds its own kind of entry there.
    for (const auto& c : cases) {
        // remove_all also clears a directory left by an earlier case, and removes a link without
        // following it.
        fs::remove_all(paths_.strIniFile);
        c.make();
        // A fresh program reads the settings again; assigning to the unique_ptr destroys the
        // previous program and its window.
        program_ = std::make_unique<Program>(ProgramTitle(), paths_, [this] { return test::Recorded(world_); });
        window_ = &program_->Window();
        // Start still expects no ReportError step: a settings file that cannot be used goes to the
        // log, not to start-up's error report.
        Start();
        const std::string read = "The settings could not be read from " + paths_.strIniFile + ": ";
        // A null read reason marks the two cases where reading succeeds, and the stored call sign
        // DL1ABC must then reach box 1.
        if (c.readReason != nullptr) {
            EXPECT_THAT(Status(), HasSubstr(read + c.readReason)) << c.guards;
        } else {
            EXPECT_THAT(Status(), Not(HasSubstr(read))) << c.guards;
            EXPECT_EQ(CallSign(1)->text(), QStringLiteral("DL1ABC")) << c.guards << ": its settings are used";
        }
        // Saving fails in every case, and the log names the file and the reason.
        Action("mnuFileSave")->trigger();
        EXPECT_THAT(Status(), HasSubstr("The settings could not be saved to " + paths_.strIniFile + ": " +
                                        c.saveReason))
            << c.guards;
    }
    // After all cases, the outside file's bytes are still exactly what was written, so the link
    // was read through but never written through.
    std::ifstream kept(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "[SETUP]\nCallSign1=DL1ABC\n")
        << "nothing written outside";
}

TEST_F(MainWindowTest, StoredMinimizedStartsTheWindowMinimizedAndBringToFrontRestoresIt)
{
    // A stored "yes" minimizes the window, while "FALSE" leaves it normal.
    for (const char* word : {"FALSE", "yes"}) {
        settings::WriteIniValue(paths_.strIniFile, "SETUP", "MINIMIZED", word);
        // Loading the settings alone applies the stored state to the window, without running
        // start-up.
        program_->Settings().LoadCreatingDefaults();
        EXPECT_EQ(window_->isMinimized(), std::string(word) == "yes") << word;
    }
    window_->show();
    window_->BringToFront(); // another instance asked for it
    // BringToFront restores the window from minimized and also leaves it visible.
    EXPECT_FALSE(window_->isMinimized());
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(MainWindowTest, OpensAtItsDesignedSizeWithMinimizeButtonButNoMaximizeButton)
{
    // Converted at 15 twips per pixel: 6030 / 15 = 402 and 3135 / 15 = 209.
    EXPECT_EQ(window_->centralWidget()->size(), QSize(402, 209)); // 6030 x 3135 twips
    // The window opens at its minimum size, so it can only ever grow from there.
    EXPECT_EQ(window_->size(), window_->minimumSize()) << "at its designed size, the smallest it gets";
    EXPECT_GT(window_->maximumSize().width(), window_->minimumSize().width()) << "the user may enlarge it";
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // The window's object name is checked here beside its flags.
    EXPECT_EQ(window_->objectName(), QStringLiteral("frmTarvio"));
}

TEST_F(MainWindowTest, TheLogGrowsWithTheWindowAndEverythingElseStaysInPlace)
{
    window_->show();
    // Geometry is measured only after the offscreen platform has exposed the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    const QSize designed = window_->size();
    std::map<QString, QRect> before;
    // Only the central widget's direct children count, keyed by object name; nested parts such as
    // the log's viewport are left out.
    for (const QWidget* control : window_->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        before[control->objectName()] = control->geometry();
    const QRect log = before.at(QStringLiteral("txtStatus"));
    ASSERT_EQ(log, QRect(8, 144, 385, 57)) << "120, 2160, 5775 x 855 twips";

    // Adding 300 by 200 pixels to the window must add the same amount to the central widget, 402 +
    // 300 = 702 and 209 + 200 = 409, so the window's frame and menu area stay the same size.
    window_->resize(designed + QSize(300, 200));
    // The resize is carried out through events, so the test waits for it instead of reading the
    // size at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->centralWidget()->size() == QSize(702, 409); }));
    for (const QWidget* control : window_->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect expected =
            control->objectName() == QStringLiteral("txtStatus") ? log.adjusted(0, 0, 300, 200) : before.at(control->objectName());
        EXPECT_EQ(control->geometry(), expected) << control->objectName().toStdString();
    }
    const auto* box = Child<QPlainTextEdit>("txtStatus");
    // The taller log viewport shows more lines of text.
    EXPECT_GT(box->viewport()->height(), 200) << "the log shows more lines";

    // A size 100 pixels below the designed one is raised back to the minimum, which is the
    // designed size.
    window_->resize(designed - QSize(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->size() == designed; })) << "never smaller than designed";
    // Shrinking the window returns the log to its designed rectangle, so its growth is undone
    // rather than left behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->geometry() == log; })) << "and the log as designed again";
}

TEST_F(MainWindowTest, MenuTreeWithItsCaptions)
{
    const QList<QAction*> bar = window_->menuBar()->actions();
    QStringList captions;
    for (const QAction* action : bar)
        captions << action->text();
    // The captions include the & that marks each menu's keyboard mnemonic.
    EXPECT_EQ(captions, QStringList({"&File", "&Options", "&Plot", "&About", "&Help"}));
    QStringList file;
    for (const QAction* item : Child<QMenu>("mnFile")->actions())
        file << item->text();
    // The ellipsis is the single "…" character, not three full stops.
    EXPECT_EQ(file, QStringList({"&Save settings", "&Export…", "&Hunt…", "E&xit"})) << "Hunt… after Export…";
    EXPECT_EQ(Action("mnuFileExport")->text(), QStringLiteral("&Export…"));
    EXPECT_EQ(Action("mnOptionsReplot")->text(), QStringLiteral("Replot after redraw"));
    EXPECT_EQ(Action("mnOptionsBestEstimate")->text(), QStringLiteral("Best estimate"));
    EXPECT_TRUE(Action("mnOptionsBestEstimate")->isCheckable());
    EXPECT_EQ(Child<QMenu>("mnuOptions")->actions().back(), Action("mnOptionsBestEstimate")) << "the last item";
    EXPECT_EQ(Action("mnuOptionsPlotOnNewData")->text(), QStringLiteral("Plot when new bearings arrive"));
    EXPECT_EQ(Action("mnuOptionsPublishHuntEstimate")->text(), QStringLiteral("Publish the hunt estimate"));
    EXPECT_EQ(Action("mnuOptionsProbabilityMap")->text(), QStringLiteral("Probability map"));
    QStringList options;
    for (const QAction* item : Child<QMenu>("mnuOptions")->actions())
        options << item->text();
    // The hunt items follow Replot at the top of the Options menu.
    EXPECT_EQ(options.mid(0, 4), QStringList({"Replot after redraw", "Plot when new bearings arrive",
                                              "Publish the hunt estimate", "Probability map"}))
        << "the hunt's items beside Replot";
    // The title ends with a space, and the test compares it exactly.
    EXPECT_EQ(Child<QMenu>("mnuIgnore")->title(), QStringLiteral("ignore intersection if distance more then "));
    EXPECT_EQ(Child<QMenu>("mnuLine")->title(), QStringLiteral("Line thickness"));
    QStringList ignore;
    for (const QAction* item : Items("mnuIgnoreDistance"))
        ignore << item->text();
    EXPECT_EQ(ignore, QStringList({"1 km", "5 km", "10 km", "50 km", "100 km", "200 km"}));
    QStringList line;
    for (const QAction* item : Items("mnuLineThickness"))
        line << item->text();
    EXPECT_EQ(line, QStringList({"1", "2", "3", "4"}));
}

TEST_F(MainWindowTest, BeforeTheSettingsOnlyLineThicknessOneIsChecked)
{
    const QList<QAction*> line = Items("mnuLineThickness");
    // Before any settings are read, line thickness 1 is the only item checked.
    EXPECT_TRUE(line[0]->isChecked());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(line[i]->isChecked());
    for (const QAction* item : Items("mnuIgnoreDistance"))
        EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(Action("mnOptionsReplot")->isChecked());
    EXPECT_FALSE(Action("mnOptionsBestEstimate")->isChecked());
}

TEST_F(MainWindowTest, FiftyKilometresLeavesOnlyThatItemCheckedAlsoWhenChosenAgain)
{
    const QList<QAction*> items = Items("mnuIgnoreDistance");
    // Choosing 5 km first means that choosing 50 km afterwards must clear that earlier check mark.
    items[1]->trigger(); // 5 km first
    // A second round picks the same item again, which must keep it checked rather than toggle it
    // off.
    for (int round = 0; round < 2; ++round) {
        items[3]->trigger();
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->isChecked(), i == 3) << "round " << round << ", item " << i + 1;
        // 50 km is kept as 50000 metres, just as 200 km becomes 200000 in the start-up test.
        EXPECT_DOUBLE_EQ(program_->State().options.dblIgnoreDistance, 50000);
    }
}

TEST_F(MainWindowTest, LineThicknessThreeIsCheckedAndUsedByTheNextDrawing)
{
    Start();
    const QList<QAction*> items = Items("mnuLineThickness");
    // Index 2 is thickness 3.
    items[2]->trigger();
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->isChecked(), i == 2) << "item " << i + 1;
    EXPECT_EQ(program_->State().options.intLineThickness, 3);
    // Clears the host calls made during start-up, so only the plot's calls are counted.
    world_.calls().clear();
    Action("mnuPlot")->trigger();
    const std::vector<std::string> widths = world_.Calls("SetDrawWidth");
    ASSERT_FALSE(widths.empty());
    // Every draw-width call made during the plot carries width 3, not only the first one.
    for (const std::string& width : widths)
        EXPECT_EQ(width, R"({"op":"SetDrawWidth","width":3})");
}

TEST_F(MainWindowTest, ReplotChosenTwiceReturnsCheckMarkAndOption)
{
    QAction* replot = Action("mnOptionsReplot");
    // Replot is a checkable action, so triggering it flips the check mark and the option along
    // with it.
    replot->trigger();
    EXPECT_TRUE(replot->isChecked());
    EXPECT_TRUE(program_->State().options.blnReplot);
    replot->trigger();
    EXPECT_FALSE(replot->isChecked());
    EXPECT_FALSE(program_->State().options.blnReplot);
}

TEST_F(MainWindowTest, MapRedrawnPlotsOnlyWithReplotOn)
{
    Start();
    world_.calls().clear();
    // With replot off, a map redraw is logged but starts no lookups.
    world_.mapSink->MapRedrawn();
    EXPECT_TRUE(Lookups().empty());
    EXPECT_THAT(Status(), testing::EndsWith("MapRedrawn()\n"));

    Action("mnOptionsReplot")->trigger();
    // With replot on, a map change starts a plot, which looks up all three boxes in order.
    world_.mapSink->MapHasChanged();
    EXPECT_THAT(Lookups(), ElementsAre(R"({"op":"GetStationInfo","call":"NOCALL1","result":true})", R"({"op":"GetStationInfo","call":"NOCALL2","result":true})",
                                       R"({"op":"GetStationInfo","call":"NOCALL3","result":true})"));
    // The map event is logged after the plot's own lines.
    EXPECT_THAT(Status(), testing::EndsWith("MapHasChanged()\n"));
}

TEST_F(MainWindowTest, SectionOptionsSetsBestEstimateAndTheExportFileAndIsSavedBack)
{
    // Options are read from section OPTIONS, while call signs and window data live in SETUP.
    settings::WriteIniValue(paths_.strIniFile, "OPTIONS", "BestEstimate", "yes");
    settings::WriteIniValue(paths_.strIniFile, "OPTIONS", "ExportFile", "hunt/live.geojson");
    // The export path is relative, and its folder must exist under the program's folder for the
    // plot to write there.
    ASSERT_TRUE(fs::create_directory(fs::path(paths_.folder) / "hunt"));
    Start();
    EXPECT_TRUE(Action("mnOptionsBestEstimate")->isChecked());
    Action("mnuPlot")->trigger();
    EXPECT_THAT(Status(), HasSubstr("\nBest estimate "));
    // The plot writes the export file on its own, with no export command.
    EXPECT_TRUE(fs::exists(fs::path(paths_.folder) / "hunt" / "live.geojson")) << "taken from the program's folder";

    Action("mnOptionsBestEstimate")->trigger();
    EXPECT_FALSE(Action("mnOptionsBestEstimate")->isChecked());
    EXPECT_FALSE(program_->State().options.blnBestEstimate);
    Action("mnuFileSave")->trigger();
    // A turned-off option is saved as "FALSE".
    EXPECT_EQ(settings::ReadIniValue(paths_.strIniFile, "OPTIONS", "BestEstimate", "<missing>"), "FALSE");
    // The relative path is saved unchanged, not turned into an absolute one.
    EXPECT_EQ(settings::ReadIniValue(paths_.strIniFile, "OPTIONS", "ExportFile", "<missing>"), "hunt/live.geojson")
        << "written as the user wrote it";
    // Section SETUP keeps its nine keys.
    std::ifstream in(paths_.strIniFile);
    std::string section;
    int setupKeys = 0;
    // Walks the file line by line; a line starting with '[' sets the current section, cut at the
    // first ']'.
    for (std::string line; std::getline(in, line);) {
        if (line.rfind('[', 0) == 0)
            section = line.substr(0, line.find(']') + 1);
        else if (section == "[SETUP]" && line.find('=') != std::string::npos)
            ++setupKeys;
    }
    // Saving the OPTIONS section leaves SETUP with nine keys, the same count as before.
    EXPECT_EQ(setupKeys, 9);
}

TEST_F(MainWindowTest, ExportWritesTheLastPlotWhereTheDialogSays)
{
    Start();
    Action("mnuFileExport")->trigger();
    // With no plot yet, the export only logs a line and opens no dialog.
    EXPECT_THAT(Status(), testing::EndsWith("Nothing to export: no plot has run yet.\n")) << "and no dialog";

    Action("mnuPlot")->trigger();
    // A name that no folder of the working folder has: the dialog adds the filter's extension
    // only when the name typed is no folder there (the build's tests/app has a folder "hunt").
    const QString chosen = QString::fromStdString((fs::path(paths_.folder) / "doorn-fix").string());
    bool answered = false;
    // The export opens a modal dialog, so the trigger below does not return until the dialog
    // closes; this zero-delay timer answers the dialog from inside its event loop.
    QTimer::singleShot(0, window_, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(QStringLiteral("KML (*.kml)"));
        // The signal is emitted by hand, as a user's choice in the filter list would emit it, so
        // the window learns that the KML filter was picked.
        emit dialog->filterSelected(QStringLiteral("KML (*.kml)"));
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
        answered = true;
    });
    Action("mnuFileExport")->trigger();
    EXPECT_TRUE(answered);
    // The name chosen had no extension, and ".kml" comes from the filter, for example "doorn-fix"
    // becomes "doorn-fix.kml".
    const std::string written = chosen.toStdString() + ".kml";
    EXPECT_TRUE(fs::exists(written)) << "the KML filter adds its extension";
    EXPECT_THAT(Status(), testing::EndsWith("Last plot exported to " + written + "\n"));
}

TEST_F(MainWindowTest, PlotWhenNewBearingsArriveIsStoredInSectionOptionsAndPlotsOnNewData)
{
    // PlotOnNewData is read from section OPTIONS, and "TRUE" turns it on.
    settings::WriteIniValue(paths_.strIniFile, "OPTIONS", "PlotOnNewData", "TRUE");
    Start();
    QAction* option = Action("mnuOptionsPlotOnNewData");
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(program_->State().options.blnPlotOnNewData);

    world_.stations["NOCALL1"].info3 = "DF %050%010";
    // The host announces new data after NOCALL1's report has changed to a bearing of 50.
    world_.applicationSink->DataAvailable();
    // The plot may run later, through the event loop, so the test waits for the new bearing text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child<QLineEdit>("txtDF1")->text() == QStringLiteral("50 deg +/-10"); }));

    option->trigger();
    EXPECT_FALSE(program_->State().options.blnPlotOnNewData);
    Action("mnuFileSave")->trigger();
    // Turned off and saved, the option is stored as "FALSE".
    EXPECT_EQ(settings::ReadIniValue(paths_.strIniFile, "OPTIONS", "PlotOnNewData", "<missing>"), "FALSE");
}

TEST_F(MainWindowTest, AboutReplacesTheLogAndTheNextEntryFollowsDirectly)
{
    Start();
    // The log already holds start-up's lines, so the About text visibly replaces them.
    ASSERT_FALSE(Status().empty());
    Action("mnAbout")->trigger();
    const std::string about = AboutText(ProgramTitle());
    EXPECT_EQ(window_->findChild<QPlainTextEdit*>("txtStatus")->toPlainText(),
              QString::fromStdString(about).replace("\r\n", "\n"));
    world_.applicationSink->NotifyBeacon("DL1ABC>APRS", 1.5f, 2);
    // The new entry starts right after the About text's last character, with no line break between
    // them.
    EXPECT_EQ(Status(), ProgramTitle() +
                            "\nby tarvio-dev@lists.tarvio.org for UI-View32 versions between 1.55 and 1.69"
                            "NotifyBeacon(DL1ABC>APRS, 1.5, 2)\n");
}

TEST_F(MainWindowTest, StartUpShowsTheStoredCallSignsAndLooksThemUp)
{
    // Box 2 now holds NOCALL3, so NOCALL3 is looked up twice, once for each box that holds it.
    settings::WriteIniValue(paths_.strIniFile, "SETUP", "CallSign2", "NOCALL3");
    settings::WriteIniValue(paths_.strIniFile, "SETUP", "PlotLineThickness", "2");
    // The stored value "6" selects the sixth distance item, 200 km, which is kept as 200000
    // metres.
    settings::WriteIniValue(paths_.strIniFile, "SETUP", "IgnoreDistance", "6");
    settings::WriteIniValue(paths_.strIniFile, "SETUP", "ReplotAfterMapIsRedrawn", "yes");
    Start();
    EXPECT_EQ(window_->windowTitle().toStdString(), ProgramTitle());
    EXPECT_EQ(CallSign(2)->text(), QStringLiteral("NOCALL3"));
    // Lookups run in box order 1, 2, 3, one lookup for each box.
    EXPECT_THAT(Lookups(), ElementsAre(R"({"op":"GetStationInfo","call":"NOCALL1","result":true})", R"({"op":"GetStationInfo","call":"NOCALL3","result":true})",
                                       R"({"op":"GetStationInfo","call":"NOCALL3","result":true})"));
    EXPECT_EQ(Child<QLineEdit>("txtDF1")->text(), QStringLiteral("45 deg +/-10"));
    // Box 2 now asks for NOCALL3, whose report yields no bearing.
    EXPECT_EQ(Child<QLineEdit>("txtDF2")->text(), QStringLiteral("no data"));
    EXPECT_TRUE(Items("mnuLineThickness")[1]->isChecked());
    EXPECT_FALSE(Items("mnuLineThickness")[0]->isChecked());
    EXPECT_TRUE(Items("mnuIgnoreDistance")[5]->isChecked());
    EXPECT_DOUBLE_EQ(program_->State().options.dblIgnoreDistance, 200000);
    EXPECT_TRUE(Action("mnOptionsReplot")->isChecked());
    EXPECT_TRUE(program_->State().options.blnReplot);
}

TEST_F(MainWindowTest, TopmostWithoutMovingOrResizing)
{
    Start();
    const QRect before = window_->geometry();
    // Start-up's MakeTopmost step has already set the stays-on-top flag.
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window_->isVisible());
    window_->MakeTopmost();
    // Calling MakeTopmost again keeps the window's geometry and visibility unchanged.
    EXPECT_EQ(window_->geometry(), before);
    EXPECT_TRUE(window_->isVisible());
}

/// One row of the key table: what is typed into a call-sign box and what the box then holds.
struct KeyCase {
    const char* before;      ///< the box's text, the caret at its end
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;        ///< the key event's text (UTF-8)
    const char* after;       ///< the box's text afterwards
    // How many times the box beeps for that row.
    int beeps;
    // What the row checks, printed when it fails.
    const char* guards;
};

TEST_F(MainWindowTest, KeyRuleOfTheCallSignBoxes)
{
    Start();
    const KeyCase cases[] = {
        {"DL1", Qt::Key_Q, Qt::NoModifier, "q", "DL1Q", 0, "a small letter goes in as its capital"},
        {"DL1", Qt::Key_Q, Qt::ShiftModifier, "Q", "DL1Q", 0, "a capital goes in"},
        {"DL", Qt::Key_7, Qt::NoModifier, "7", "DL7", 0, "a digit goes in unchanged"},
        {"DL1ABC", Qt::Key_Minus, Qt::NoModifier, "-", "DL1ABC-", 0, "the hyphen of an SSID"},
        {"DL1", Qt::Key_Period, Qt::NoModifier, ".", "DL1.", 0, "the full stop"},
        {"DL1", Qt::Key_Backspace, Qt::NoModifier, "\b", "DL", 0, "Backspace deletes as usual"},
        {"DL1", Qt::Key_Space, Qt::NoModifier, " ", "DL1", 1, "a blank is refused"},
        {"DL1", Qt::Key_Slash, Qt::NoModifier, "/", "DL1", 1, "a slash is refused"},
        {"DL1", Qt::Key_Asterisk, Qt::NoModifier, "*", "DL1", 1, "an asterisk is refused"},
        {"DL1", Qt::Key_Underscore, Qt::ShiftModifier, "_", "DL1", 1, "an underscore is refused"},
        {"DL1", Qt::Key_Eacute, Qt::NoModifier, "\xc3\xa9", "DL1", 1, "e acute: its capital is no A to Z"},
        {"DL1", Qt::Key_Escape, Qt::NoModifier, "\x1b", "DL1", 1, "Escape types a refused control code"},
        {"DL1", Qt::Key_Left, Qt::NoModifier, "", "DL1", 0, "a key that types nothing passes quietly"},
        {"ABCDEFGHI", Qt::Key_J, Qt::NoModifier, "j", "ABCDEFGHI", 0, "at most 9 characters are typed"},
        {"DL1", Qt::Key_Q, Qt::AltModifier, "q", "DL1", 0, "an Alt combination types nothing, not even q"},
        {"DL1", Qt::Key_unknown, Qt::NoModifier, "\xf0\x9f\x98\x80", "DL1", 2,
         "a character beyond the first 65536 arrives as two halves, each refused"},
        {"DL1", Qt::Key_unknown, Qt::NoModifier, "ab", "DL1AB", 0, "each character of a key's text is a key press"},
        {"DL1", Qt::Key_Return, Qt::ControlModifier, "\r", "DL1", 1, "Ctrl+Enter types a line feed: refused"},
    };
    for (const KeyCase& c : cases) {
        // Every row types into box 2 and sets its text afresh, so the rows do not affect one
        // another.
        QLineEdit* box = CallSign(2);
        int beeps = 0;
        // The box is a CallSignEdit; its beep is replaced by a counter, which is new for each row.
        static_cast<CallSignEdit*>(box)->setBeep([&beeps] { ++beeps; });
        box->setText(QString::fromUtf8(c.before));
        box->setFocus();
        // end(false) puts the caret at the end without selecting anything, so a typed character is
        // appended.
        box->end(false);
        // The key and its text are given separately, so a row can send text no single key makes,
        // such as "ab" or a four-byte character.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        // sendEvent delivers the key press straight to the box, with no focus routing in between.
        QApplication::sendEvent(box, &press);
        EXPECT_EQ(box->text().toStdString(), c.after) << c.guards;
        EXPECT_EQ(beeps, c.beeps) << c.guards;
    }
    // Three lookups are start-up's own, one for each box, so no row of the table started a plot.
    EXPECT_EQ(Lookups().size(), 3u) << "only start-up looked stations up: no key of the table plots";
}

TEST_F(MainWindowTest, CopyPasteAndCutKeysAreRefusedWithABeep)
{
    Start();
    QLineEdit* box = CallSign(1);
    int beeps = 0;
    static_cast<CallSignEdit*>(box)->setBeep([&beeps] { ++beeps; });
    // The clipboard already holds PASTED, so a copy or cut that got through would change it, and a
    // paste would show in the box.
    QApplication::clipboard()->setText(QStringLiteral("PASTED"));
    box->setText(QStringLiteral("DL1ABC"));
    // With all the text selected, copy and cut would each have something to act on.
    box->selectAll();
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V})
        QTest::keyClick(box, key, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("DL1ABC"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("PASTED"));
    // Each of the three combinations is refused with one beep.
    EXPECT_EQ(beeps, 3);
}

TEST_F(MainWindowTest, NineCharactersAtMostByTypingOrPastingButProgramTextsStayWhole)
{
    Start();
    QLineEdit* box = CallSign(1);
    // A paste through the context menu is not filtered by the key rule, but the box's length
    // limit holds.
    box->setText(QStringLiteral("DL1"));
    box->end(false);
    QApplication::clipboard()->setText(QStringLiteral("abc/defghij"));
    // Three characters plus eleven pasted would come to fourteen, more than nine, so the paste
    // leaves the box as it was.
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("DL1"));
    QApplication::clipboard()->setText(QStringLiteral("abc/de"));
    box->paste();
    // Three plus six is exactly nine, so the whole paste goes in, small letters and slash
    // included, because pasting skips the key rule.
    EXPECT_EQ(box->text(), QStringLiteral("DL1abc/de"));

    // A stored call-sign longer than the limit is shown whole; it can be shortened, not lengthened.
    window_->findChild<QLineEdit*>("txtCallSign1")->setText(QStringLiteral("VERYLONGCALL"));
    box->end(false);
    QTest::keyClick(box, Qt::Key_A);
    // The box already holds more than nine characters, so a typed letter is refused.
    EXPECT_EQ(box->text(), QStringLiteral("VERYLONGCALL"));
    QTest::keyClick(box, Qt::Key_Backspace);
    // Backspace still removes characters from a text that is over the limit.
    EXPECT_EQ(box->text(), QStringLiteral("VERYLONGCAL"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_K);
    // Typed over a selection, one letter replaces the whole text.
    EXPECT_EQ(box->text(), QStringLiteral("K"));
}

TEST_F(MainWindowTest, EnterPlotsWithTheBoxTextsAsTheyAre)
{
    Start();
    // Text that reaches a box without typing is not filtered, and Enter plots with it.
    CallSign(1)->setText(QStringLiteral("nocall1"));
    world_.calls().clear();
    int beeps = 0;
    static_cast<CallSignEdit*>(CallSign(3))->setBeep([&beeps] { ++beeps; });
    // Enter in any call-sign box plots with all three box texts exactly as they stand.
    QTest::keyClick(CallSign(3), Qt::Key_Return);
    // The host does not know the small-letter call sign, so its lookup fails.
    EXPECT_THAT(Lookups(), ElementsAre(R"({"op":"GetStationInfo","call":"nocall1","result":false})", R"({"op":"GetStationInfo","call":"NOCALL2","result":true})",
                                       R"({"op":"GetStationInfo","call":"NOCALL3","result":true})"));
    // The plot copies the box text into the station table as it is, without changing it to
    // capitals.
    EXPECT_EQ(program_->State().stations[0].strCall, "nocall1");
    EXPECT_EQ(CallSign(1)->text(), QStringLiteral("nocall1"));
    // A station the host does not know gives "no data" for its bearing.
    EXPECT_EQ(Child<QLineEdit>("txtDF1")->text(), QStringLiteral("no data"));
    // Enter is not refused and does not beep.
    EXPECT_EQ(beeps, 0);
}

TEST_F(MainWindowTest, PlotBeforeTheHostIsConnectedDoesNothing)
{
    // Without start-up there is no host link: the plot command and Enter make no host calls, and
    // the solution keeps "N/A".
    Action("mnuPlot")->trigger();
    QTest::keyClick(CallSign(1), Qt::Key_Return);
    EXPECT_TRUE(world_.calls().empty());
    EXPECT_EQ(Child<QLineEdit>("TxtSolution")->text(), QStringLiteral("N/A"));
}

TEST_F(MainWindowTest, SaveSettingsWritesTheCallSignsAsTheyStandInTheBoxes)
{
    Start();
    CallSign(1)->setText(QStringLiteral("DL1ABC"));
    Action("mnuFileSave")->trigger();
    EXPECT_EQ(Ini("CallSign1"), "DL1ABC");
    // Saving copies the box texts into the station table as well as into the file.
    EXPECT_EQ(program_->State().stations[0].strCall, "DL1ABC");
}

/// The ways the main window closes; each runs the same shutdown.
enum class CloseBy { ExitCommand, CloseBox, HostClosing };

// Runs each close test once for every way of closing listed in CloseBy.
class MainWindowCloseTest : public MainWindowTest, public testing::WithParamInterface<CloseBy> {
protected:
    void CloseWindow()
    {
        switch (GetParam()) {
        case CloseBy::ExitCommand:
            Action("mnuFileExit")->trigger();
            break;
        case CloseBy::CloseBox:
            window_->close();
            break;
        case CloseBy::HostClosing:
            // The host's own closing event, which closes the window from outside.
            world_.applicationSink->UIView32IsClosing();
            break;
        }
    }
};

TEST_P(MainWindowCloseTest, ShutdownWritesSettingsEmptiesStationListAndClosesHelp)
{
    // A station list with one line; shutdown must leave it empty, at zero bytes.
    std::ofstream(paths_.strLstFile) << "NOCALL1\r\n";
    Start();
    // Index 2 is 10 km, which the settings store as "3", its place counted from 1.
    Items("mnuIgnoreDistance")[2]->trigger();
    CallSign(1)->setText(QStringLiteral("DL1ABC"));
    // Only box 1's new text reaches the table before shutdown.
    QTest::keyClick(CallSign(1), Qt::Key_Return); // the plot copies the boxes into the table
    // Shutdown saves the station table, not the boxes, so CallSign2 keeps NOCALL2.
    CallSign(2)->setText(QStringLiteral("DL2XYZ")); // typed, neither plotted nor saved
    Action("mnuHelp")->trigger();
    // The QPointer becomes null once the help browser is deleted.
    QPointer<HelpBrowser> help = window_->Help();
    ASSERT_TRUE(help);
    // Removing the settings file means every key read after the close must have been written by
    // the shutdown.
    fs::remove(paths_.strIniFile);

    QSignalSpy closed(window_, &MainWindow::closed);
    CloseWindow();
    // Runs the help browser's deferred deletion, so the pointer check below can see it gone.
    Flush();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(help);
    EXPECT_EQ(Ini("IgnoreDistance"), "3");
    EXPECT_EQ(Ini("CallSign1"), "DL1ABC");
    EXPECT_EQ(Ini("CallSign2"), "NOCALL2");
    // LEFT is the window's x position in pixels times 15.
    EXPECT_EQ(Ini("LEFT"), std::to_string(window_->x() * 15));
    // Shutdown also writes the help window's state in its own section.
    EXPECT_EQ(settings::ReadIniValue(paths_.strIniFile, "HELP", "HELP_MINIMIZED", "<missing>"), "FALSE");
    ASSERT_TRUE(fs::exists(paths_.strLstFile));
    EXPECT_EQ(fs::file_size(paths_.strLstFile), 0u);

    // A second close (the host closing after Exit) runs nothing again.
    fs::remove(paths_.strIniFile);
    window_->close();
    // The closed signal fires only once, even across two closes.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(fs::exists(paths_.strIniFile));
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, MainWindowCloseTest,
                         testing::Values(CloseBy::ExitCommand, CloseBy::CloseBox, CloseBy::HostClosing));

TEST_F(MainWindowTest, RememberedPositionFollowsResizeAndRestoreButNotMinimize)
{
    Start();
    // Position (100, 60) is 1500 by 900 twips at 15 twips per pixel.
    window_->move(100, 60);
    window_->showNormal();
    window_->setWindowState(Qt::WindowMinimized);
    // Going from minimized back to normal stores the current position.
    window_->setWindowState(Qt::WindowNoState); // restoring remembers the position
    EXPECT_EQ(window_->Remembered().Left(), 1500);
    EXPECT_EQ(window_->Remembered().Top(), 900);
    window_->setWindowState(Qt::WindowMinimized);
    // A move made while minimized is not remembered.
    window_->move(200, 120); // moved while minimized: nothing is remembered
    // A further state change that stays minimized does not store the position either.
    window_->setWindowState(Qt::WindowMinimized | Qt::WindowActive);
    EXPECT_EQ(window_->Remembered().Left(), 1500);
    EXPECT_EQ(window_->Remembered().Top(), 900);

    // Saved while minimized: the remembered position and MINIMIZED=TRUE.
    window_->setWindowState(Qt::WindowMinimized);
    // Saving while minimized writes the remembered position and MINIMIZED=TRUE.
    Action("mnuFileSave")->trigger();
    EXPECT_EQ(Ini("MINIMIZED"), "TRUE");
    EXPECT_EQ(Ini("LEFT"), "1500");
    EXPECT_EQ(Ini("TOP"), "900");
}

TEST_F(MainWindowTest, PositionsBeyondTheSixteenBitRangeAreStoredAtTheNearestLimit)
{
    Start();
    // 45000 is above 32767 and -37500 is below -32768, so each is stored at the nearest limit.
    window_->move(3000, -2500); // 45000 and -37500 twips: a very wide desktop
    Action("mnuFileSave")->trigger();
    EXPECT_EQ(Ini("LEFT"), "32767");
    EXPECT_EQ(Ini("TOP"), "-32768");
    // Within range the values are simply times 15: -40 gives -600 and 1000 gives 15000.
    window_->move(-40, 1000);
    Action("mnuFileSave")->trigger();
    EXPECT_EQ(Ini("LEFT"), "-600");
    EXPECT_EQ(Ini("TOP"), "15000");
}

TEST_F(MainWindowTest, HelpOpensAndClosesTheHelpBrowser)
{
    Start();
    EXPECT_FALSE(window_->HelpOpen());
    Action("mnuHelp")->trigger();
    ASSERT_NE(window_->Help(), nullptr);
    EXPECT_TRUE(window_->Help()->isVisible());
    // The browser starts at the help page given by the program's paths.
    EXPECT_EQ(window_->Help()->StartingAddress().toStdString(), paths_.strHelpPage);
    EXPECT_TRUE(window_->HelpOpen());
    // A second Help closes the browser; Flush then lets its deferred deletion run.
    Action("mnuHelp")->trigger();
    Flush();
    EXPECT_EQ(window_->Help(), nullptr);
    EXPECT_FALSE(window_->HelpOpen());
}

TEST_F(MainWindowTest, AfterTheHelpBrowserClosedItselfHelpFirstClosesNothingThenOpens)
{
    Start();
    Action("mnuHelp")->trigger();
    ASSERT_NE(window_->Help(), nullptr);
    // Closed with its own close box, the browser is deleted, yet the window still counts help as
    // open.
    window_->Help()->close(); // its own close box
    Flush();
    EXPECT_EQ(window_->Help(), nullptr);
    EXPECT_TRUE(window_->HelpOpen());

    // The first Help after that only clears the open flag; the next Help opens a new browser.
    Action("mnuHelp")->trigger();
    EXPECT_EQ(window_->Help(), nullptr);
    EXPECT_FALSE(window_->HelpOpen());
    Action("mnuHelp")->trigger();
    EXPECT_NE(window_->Help(), nullptr);
}

TEST_F(MainWindowTest, HostEventsAreLoggedOrIgnored)
{
    Start();
    const std::string before = Status();
    // With plot-on-new-data off, a data announcement leaves the log exactly as it was.
    world_.applicationSink->DataAvailable();
    EXPECT_EQ(Status(), before);
    world_.applicationSink->NotifyBeacon("beacon", 0.25f, -3);
    // A beacon is logged with its three arguments as the host passed them.
    EXPECT_THAT(Status(), testing::EndsWith("NotifyBeacon(beacon, 0.25, -3)\n"));
}

} // namespace
} // namespace tarvio
