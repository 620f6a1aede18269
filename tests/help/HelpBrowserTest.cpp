// The help browser under the offscreen platform (a screen of 800 x 800 pixels, 12000 x 12000
// twips, whose windows have a frame of 2 pixels on each side): its placement in section HELP,
// its toolbar, caption, navigation, find bar and layout.
#include "help/HelpBrowser.h"
#include "help/HelpBrowserLayout.h"
#include "help/HelpView.h"
#include "settings/IniFile.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace tarvio {
namespace {

using testing::HasSubstr;

constexpr const char* kTitle = "UI-View32 add-on TarvioV1.3.7";

class HelpBrowserTest : public testing::Test {
protected:
    HelpBrowserTest()
    {
        Write("tarvio.html", "<html><body><h1>Tarvio</h1><p>The fox hides in the park.</p>"
                             "<p><a href=\"second.html\">Second page</a></p></body></html>");
        Write("second.html", "<html><body><h1>Second</h1><p>Another page.</p></body></html>");
    }
    ~HelpBrowserTest() override
    {
        delete browser_;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Write(const char* name, const char* html) const
    {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
    std::string Page(const char* name = "tarvio.html") const
    {
        return dir_.filePath(QString::fromLatin1(name)).toStdString();
    }
    std::string Ini() const { return dir_.filePath(QStringLiteral("tarvio.INI")).toStdString(); }
    std::string Help(const char* key) const { return settings::ReadIniValue(Ini(), "HELP", key, "<missing>"); }
    void Store(const char* key, const char* value) const { settings::WriteIniValue(Ini(), "HELP", key, value); }

    HelpBrowser& Open(const std::string& page)
    {
        browser_ = new HelpBrowser(kTitle, page, Ini());
        browser_->Open();
        return *browser_;
    }
    HelpBrowser& Open() { return Open(Page()); }
    void Close()
    {
        browser_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString Source() const { return browser_->View().source().toLocalFile(); }

    QTemporaryDir dir_;
    QPointer<HelpBrowser> browser_;
};

TEST_F(HelpBrowserTest, FirstOpeningIsCentredAtTheDesignedSizeAndWritesTheKeysAtOnce)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 800));
    HelpBrowser& browser = Open();
    // A client area of 7020 x 5130 twips is 468 x 342 pixels, 472 x 346 with the frame;
    // centred: (12000 - 7080) / 2 = 2460 twips, (12000 - 5190) / 2 = 3405 twips.
    EXPECT_EQ(browser.size(), QSize(468, 342));
    EXPECT_EQ(browser.frameGeometry(), QRect(164, 227, 472, 346));
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(Help("HELP_LEFT"), "2460");
    EXPECT_EQ(Help("HELP_TOP"), "3405");
    EXPECT_EQ(Help("HELP_WIDTH"), "7080");
    EXPECT_EQ(Help("HELP_HEIGHT"), "5190");
    EXPECT_EQ(Help("HELP_MINIMIZED"), "<missing>");
    Close();
    EXPECT_EQ(Help("HELP_MINIMIZED"), "FALSE");
}

TEST_F(HelpBrowserTest, StoredLeftEdges)
{
    struct Case {
        const char* stored;
        int left; ///< pixels
        const char* guards;
    };
    const Case cases[] = {
        {"3000", 200, "a stored edge is used"},
        {"12001", 164, "beyond the screen's width: the centred edge"},
        {"12000", 800, "equal to the screen's width: used unchanged"},
        {"-300", -20, "a negative edge stays"},
        {"abc", 0, "not a number counts as 0"},
    };
    for (const Case& c : cases) {
        Store("HELP_LEFT", c.stored);
        HelpBrowser& browser = Open();
        EXPECT_EQ(browser.frameGeometry().x(), c.left) << c.guards;
        EXPECT_EQ(Help("HELP_LEFT"), c.stored) << c.guards << ": the stored value stays until closing";
        Close();
        EXPECT_EQ(Help("HELP_LEFT"), std::to_string(c.left * 15)) << c.guards << ": closing stores the edge";
    }
}

TEST_F(HelpBrowserTest, StoredPlacementIsAppliedWhole)
{
    Store("HELP_LEFT", "1500");
    Store("HELP_TOP", "750");
    Store("HELP_WIDTH", "9000");
    Store("HELP_HEIGHT", "6000");
    HelpBrowser& browser = Open();
    EXPECT_EQ(browser.frameGeometry(), QRect(100, 50, 600, 400));
    EXPECT_EQ(browser.windowState(), Qt::WindowNoState);
}

TEST_F(HelpBrowserTest, ClosingMinimizedWritesOnlyTheMinimizedKeyAndReopensNormal)
{
    Store("HELP_LEFT", "1500");
    Store("HELP_TOP", "750");
    Store("HELP_WIDTH", "9000");
    Store("HELP_HEIGHT", "6000");
    Open().showMinimized();
    browser_->move(300, 300);
    Close();
    EXPECT_EQ(Help("HELP_MINIMIZED"), "TRUE");
    EXPECT_EQ(Help("HELP_LEFT"), "1500");
    EXPECT_EQ(Help("HELP_WIDTH"), "9000");
    HelpBrowser& again = Open();
    EXPECT_FALSE(again.isMinimized());
    EXPECT_EQ(again.frameGeometry(), QRect(100, 50, 600, 400));
}

TEST_F(HelpBrowserTest, ClosingMaximizedStoresTheMaximizedPlacement)
{
    Open().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return browser_->frameGeometry().width() > 472; }));
    const QRect maximized = browser_->frameGeometry();
    Close();
    EXPECT_EQ(Help("HELP_WIDTH"), std::to_string(maximized.width() * 15));
    EXPECT_EQ(Help("HELP_HEIGHT"), std::to_string(maximized.height() * 15));
    EXPECT_EQ(Help("HELP_MINIMIZED"), "FALSE");
    HelpBrowser& again = Open();
    EXPECT_FALSE(again.isMaximized());
    EXPECT_EQ(again.frameGeometry(), maximized);
}

TEST_F(HelpBrowserTest, AStoredSizeTheWindowCannotTakeEndsThePlacement)
{
    Store("HELP_LEFT", "1500");
    Store("HELP_WIDTH", "0");
    Store("HELP_HEIGHT", "6000");
    HelpBrowser& browser = Open();
    EXPECT_EQ(browser.frameGeometry(), QRect(100, 227, 472, 346));
}

TEST_F(HelpBrowserTest, ToolbarHasSixButtonsInOrderWithTheirKeysAndIcons)
{
    HelpBrowser& browser = Open();
    const QToolBar* bar = browser.findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 468, 36)); // the client's width, 540 twips high
    QStringList keys;
    for (const QAction* action : bar->actions()) {
        keys << action->objectName();
        EXPECT_EQ(action->toolTip(), action->objectName());
        EXPECT_FALSE(action->icon().pixmap(24, 24).isNull()) << action->objectName().toStdString();
    }
    EXPECT_EQ(keys, QStringList({"Back", "Forward", "Stop", "Refresh", "Home", "Search"}));
}

TEST_F(HelpBrowserTest, CaptionAfterEveryLoadIsTheTitleAndDocumentation)
{
    HelpBrowser& browser = Open();
    EXPECT_EQ(browser.StartingAddress().toStdString(), Page());
    EXPECT_EQ(browser.windowTitle().toStdString(), std::string(kTitle) + " documentation");
    EXPECT_THAT(browser.View().toPlainText().toStdString(), HasSubstr("The fox hides in the park."));
    browser.setWindowTitle(QStringLiteral("changed"));
    browser.View().setSource(QUrl::fromLocalFile(QString::fromStdString(Page("second.html"))));
    EXPECT_EQ(browser.windowTitle().toStdString(), std::string(kTitle) + " documentation");
}

TEST_F(HelpBrowserTest, BackForwardAndHomeMoveThroughTheHistoryQuietly)
{
    HelpBrowser& browser = Open();
    const QString first = QString::fromStdString(Page());
    const QString second = QString::fromStdString(Page("second.html"));
    browser.ButtonClick(QStringLiteral("Back")); // no earlier page
    EXPECT_EQ(Source(), first);
    browser.View().setSource(QUrl::fromLocalFile(second));
    browser.ButtonClick(QStringLiteral("Forward")); // no later page
    EXPECT_EQ(Source(), second);
    browser.ButtonClick(QStringLiteral("Back"));
    EXPECT_EQ(Source(), first);
    browser.ButtonClick(QStringLiteral("Forward"));
    EXPECT_EQ(Source(), second);
    browser.ButtonClick(QStringLiteral("Home"));
    EXPECT_EQ(Source(), first);
    browser.ButtonClick(QStringLiteral("Refresh"));
    EXPECT_EQ(Source(), first);
    browser.ButtonClick(QStringLiteral("Stop"));
    browser.ButtonClick(QStringLiteral("back")); // keys compare with case: nothing happens
    EXPECT_EQ(Source(), first);
}

TEST_F(HelpBrowserTest, SearchOpensAFindBarThatFindsTextOnThePage)
{
    HelpBrowser& browser = Open();
    browser.ButtonClick(QStringLiteral("Search"));
    auto* bar = browser.findChild<QWidget*>(QStringLiteral("findBar"));
    auto* text = browser.findChild<QLineEdit*>(QStringLiteral("findText"));
    auto* result = browser.findChild<QLabel*>(QStringLiteral("findResult"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LT(browser.View().geometry().bottom(), bar->geometry().top());

    QTest::keyClicks(text, QStringLiteral("fox"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(browser.View().textCursor().selectedText(), QStringLiteral("fox"));
    EXPECT_TRUE(result->text().isEmpty());

    text->setText(QStringLiteral("wolf"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(result->text(), QStringLiteral("Not found"));

    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(HelpBrowserTest, PageViewFollowsTheWindowSize)
{
    HelpBrowser& browser = Open();
    browser.resize(600, 400); // 9000 x 6000 twips
    // Width 9000 - 200 = 8800 twips, height 6000 - 540 - 100 = 5360 twips; left 120, top 600.
    EXPECT_EQ(browser.View().geometry(), QRect(8, 40, 587, 357));
    browser.resize(5, 20); // smaller than the margins: no negative size
    EXPECT_EQ(browser.View().geometry().size(), QSize(0, 0));
}

TEST(HelpBrowserLayoutTest, ViewSizeFromClientAndToolbar)
{
    const HelpViewSize designed = HelpViewSizeFor(7020, 5130, 540);
    EXPECT_EQ(designed.width, 6820);
    EXPECT_EQ(designed.height, 4490);
    const HelpViewSize tiny = HelpViewSizeFor(150, 600, 540);
    EXPECT_EQ(tiny.width, 0);
    EXPECT_EQ(tiny.height, 0);
}

TEST_F(HelpBrowserTest, AMissingPageShowsANoticeInsteadOfAnEmptyWindow)
{
    HelpBrowser& browser = Open(Page("missing.html"));
    EXPECT_TRUE(browser.isVisible());
    EXPECT_THAT(browser.View().toPlainText().toStdString(), HasSubstr("Page not found"));
    EXPECT_THAT(browser.View().toPlainText().toStdString(), HasSubstr("missing.html"));
}

} // namespace
} // namespace tarvio
