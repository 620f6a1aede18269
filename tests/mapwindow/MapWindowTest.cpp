// The host's map window: first show, drag, wheel, resize, reset view, close, and what each raises.
#include "host/embedded/HostTestSupport.h"

#include "host/embedded/EmbeddedHostFactory.h"
#include "mapwindow/MapCanvas.h"
#include "mapwindow/MapWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>

#include <gmock/gmock.h>

namespace tarvio::test {
namespace {

using hostmap::MapView;
using mapwindow::MapCanvas;
using mapwindow::MapWindow;
using ::testing::ElementsAre;

/// Processes events until done() holds or timeoutMs have passed; done()'s last value.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    return done();
}

/// Lets the window settle: the events posted so far are handled and no new size of the canvas
/// waits to become the view's (the only change of the view that comes later by itself).
void Settle(const MapCanvas* canvas)
{
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitUntil([canvas] {
        QCoreApplication::processEvents();
        return !canvas->ResizePending();
    }));
}

class HostMapWindow : public ::testing::Test {
protected:
    std::unique_ptr<host::HostFactory> factory;
    std::unique_ptr<host::Application> application;
    std::shared_ptr<host::Map> map;
    RecordingSink sink;
    MapWindow* window = nullptr;
    MapCanvas* canvas = nullptr;
    std::string scenario = kSmallScenario;

    void SetUp() override
    {
        factory = std::make_unique<embedded::EmbeddedHostFactory>(
            embedded::ParseScenario(scenario, "test scenario"), [](hostmap::MapScene& scene) {
                auto shown = std::make_unique<MapWindow>(scene);
                shown->show();
                return std::unique_ptr<hostmap::MapDisplay>(std::move(shown));
            });
        application = factory->CreateApplication();
        map = application->GetMap();
        application->Advise(&sink);
        map->Advise(&sink);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<MapWindow*>(widget); found && found->isVisible())
                window = found;
        ASSERT_NE(window, nullptr) << "the first connection shows the map window";
        canvas = window->Canvas();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Settle(canvas);
    }

    embedded::EmbeddedHost& Host() { return dynamic_cast<embedded::EmbeddedHostFactory&>(*factory).Host(); }
    const MapView& View() { return Host().GetWorld().View(); }
    std::size_t Drawings() { return Host().GetWorld().Drawings().size(); }

    void Wheel(int delta, QPointF at)
    {
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    }
};

TEST_F(HostMapWindow, TheFirstShowIsAtTheScenarioSizeAndNoChange)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(canvas->size(), QSize(600, 400));
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(View(), (MapView{600, 400, 300, 3100, 60, 36}));
}

TEST_F(HostMapWindow, DrawingRaisesNothing)
{
    map->SetDrawWidth(2);
    map->DrawLine(300, 3100, 330, 3120, 0, 0);
    map->DrawCircle(315, 3118, 0.8f, 0, 0, 6.283186f, 1);
    Settle(canvas);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(Drawings(), 2u);
}

TEST_F(HostMapWindow, ADragIsOneViewChange)
{
    map->DrawLine(300, 3100, 330, 3120, 0, 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(canvas, QPoint(120, 105));
    QTest::mouseMove(canvas, QPoint(150, 120));
    EXPECT_TRUE(sink.events.empty()) << "the view changes when the button is released";
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(150, 120));

    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn"));
    EXPECT_EQ(Drawings(), 0u);
    EXPECT_FLOAT_EQ(View().westLon, 295);    // 50 pixels of 0.1 minutes to the west
    EXPECT_FLOAT_EQ(View().southLat, 3101.8f); // 20 pixels of 0.09 minutes to the north
    EXPECT_FLOAT_EQ(View().lonSpan, 60);

    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(sink.events.size(), 1u) << "a click without a move changes nothing";
}

TEST_F(HostMapWindow, EachWheelStepIsOneViewChange)
{
    map->DrawLine(300, 3100, 330, 3120, 0, 0);
    Wheel(120, QPointF(300, 200));
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn"));
    EXPECT_EQ(Drawings(), 0u);
    EXPECT_FLOAT_EQ(View().lonSpan, 48);
    EXPECT_NEAR(View().ToLon(300), 330, 1e-3) << "the point under the pointer stays put";

    Wheel(60, QPointF(300, 200)); // half a notch of a fine wheel: not yet a step
    EXPECT_EQ(sink.events.size(), 1u);
    Wheel(60, QPointF(300, 200));
    EXPECT_EQ(sink.events.size(), 2u);
    Wheel(-240, QPointF(300, 200)); // two notches out at once: one change
    EXPECT_EQ(sink.events.size(), 3u);
    EXPECT_NEAR(View().lonSpan, 60, 1e-3) << "48 / 1.25 * 1.25 * 1.25";
}

TEST_F(HostMapWindow, AResizeChangesThePixelSizeOnceItSettles)
{
    map->DrawLine(300, 3100, 330, 3120, 0, 0);
    window->resize(window->size() + QSize(60, 30));
    window->resize(window->size() + QSize(40, 20)); // a resize by hand comes in several steps
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    Settle(canvas);
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn"));
    EXPECT_EQ(Drawings(), 0u);
    EXPECT_EQ(View().pixelWidth, 700);
    EXPECT_EQ(View().pixelHeight, 450);
    EXPECT_NEAR(View().Kx(), 0.1, 1e-6) << "the scale stays";
    EXPECT_NEAR(View().Ky(), 0.09, 1e-6);
}

TEST_F(HostMapWindow, ResetViewReturnsToTheScenarioViewAndRaisesMapHasChanged)
{
    Wheel(120, QPointF(300, 200));
    map->DrawLine(300, 3100, 330, 3120, 0, 0);
    window->ResetViewAction()->trigger();
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn", "MapHasChanged"));
    EXPECT_EQ(View(), (MapView{600, 400, 300, 3100, 60, 36}));
    EXPECT_EQ(Drawings(), 0u);
}

TEST_F(HostMapWindow, AScriptedViewOfAnotherSizeResizesTheWindowWithoutAFurtherChange)
{
    embedded::ScriptEvent setMap;
    setMap.kind = embedded::ScriptEvent::Kind::SetMap;
    setMap.view = {800, 500, 290, 3090, 80, 48};
    Host().Apply(setMap);
    ASSERT_TRUE(WaitUntil([&] { return canvas->size() == QSize(800, 500); }));
    Settle(canvas);
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn"));
    EXPECT_EQ(View(), setMap.view);
}

TEST_F(HostMapWindow, AViewTooLargeToShowKeepsItsPixelSize)
{
    embedded::ScriptEvent setMap;
    setMap.kind = embedded::ScriptEvent::Kind::SetMap;
    setMap.view = {30000, 20000, 290, 3090, 3000, 1800};
    Host().Apply(setMap);
    const QSize shown(MapCanvas::kMaxShownPixels, MapCanvas::kMaxShownPixels);
    ASSERT_TRUE(WaitUntil([&] { return canvas->size() == shown; }));
    Settle(canvas);
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn")) << "only the scripted change";
    EXPECT_EQ(map->PixelWidth(), 30000);
    EXPECT_EQ(map->PixelHeight(), 20000);
}

TEST_F(HostMapWindow, AScriptedViewSmallerThanTheWindowCanBeIsNoFurtherChange)
{
    // The tool bar and the status bar keep the window wider than a few pixels: the map area
    // stays wider than the view, which is no resize by hand.
    embedded::ScriptEvent setMap;
    setMap.kind = embedded::ScriptEvent::Kind::SetMap;
    setMap.view = {12, 5, 290, 3090, 1.2f, 0.5f};
    Host().Apply(setMap);
    Settle(canvas);
    Settle(canvas);
    EXPECT_THAT(sink.events, ElementsAre("MapRedrawn")) << "only the scripted change";
    EXPECT_EQ(View(), setMap.view);
    EXPECT_EQ(canvas->ShownSize(), canvas->size());

    // A resize by hand still counts.
    window->resize(window->size() + QSize(100, 80));
    ASSERT_TRUE(WaitUntil([&] { return sink.events.size() == 2; }));
    EXPECT_EQ(QSize(View().pixelWidth, View().pixelHeight), canvas->size());
}

/// The map window of a scenario whose view is smaller than the window can make its map area.
class TinyHostMapWindow : public HostMapWindow {
protected:
    TinyHostMapWindow()
    {
        scenario = R"({"map": {"pixel_width": 10, "pixel_height": 1, "west_lon": 300, "south_lat": 3100,
                               "lon_span": 1, "lat_span": 0.1}})";
    }
};

TEST_F(TinyHostMapWindow, TheFirstShowIsNoChangeAndKeepsTheScenarioView)
{
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(map->PixelWidth(), 10);
    EXPECT_EQ(map->PixelHeight(), 1);
    EXPECT_GT(canvas->width(), 10) << "the window is wider than the view; else this test shows nothing";
}

TEST_F(HostMapWindow, ClosingTheWindowIsTheHostClosing)
{
    window->close();
    EXPECT_THAT(sink.events, ElementsAre("UIView32IsClosing"));
    EXPECT_FALSE(window->isVisible());
    Host().CloseByUser();
    EXPECT_EQ(sink.events.size(), 1u);
}

TEST_F(HostMapWindow, AScriptedCloseClosesTheWindowWithOneEvent)
{
    embedded::ScriptEvent closing;
    closing.kind = embedded::ScriptEvent::Kind::UIView32IsClosing;
    Host().Apply(closing);
    EXPECT_THAT(sink.events, ElementsAre("UIView32IsClosing"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(HostMapWindow, TheWindowDoesNotKeepTheProgramRunning)
{
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
}

} // namespace
} // namespace tarvio::test
