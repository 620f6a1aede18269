// What the map shows: colour references, widths, circle radius in longitude minutes, fill styles.
#include "mapwindow/MapPainter.h"
#include "support/MemoryScene.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

namespace tarvio::test {
namespace {

using mapwindow::MapPainter;

class PaintedMap : public ::testing::Test {
protected:
    MemoryScene scene;
    hostmap::MapModel& map = scene.map;
    PaintedMap() { map.SetView({600, 400, 300, 3100, 60, 36}); } // kx = 0.1, ky = 0.09

    QImage Paint()
    {
        QImage image(600, 400, QImage::Format_RGB32);
        QPainter painter(&image);
        MapPainter::Paint(painter, scene, image.size());
        return image;
    }
    static bool IsColour(QRgb pixel, int red, int green, int blue)
    {
        return std::abs(qRed(pixel) - red) < 40 && std::abs(qGreen(pixel) - green) < 40 &&
               std::abs(qBlue(pixel) - blue) < 40;
    }
};

TEST_F(PaintedMap, ColourReferencesAreBlueGreenRed)
{
    map.SetDrawWidth(3); // wide enough that the smoothed edges leave the centre pure
    map.AddLine(310, 3130, 310, 3105, 255, 0);      // 0x0000FF: red
    map.AddLine(330, 3130, 330, 3105, 0xFF0000, 0); // blue
    map.AddLine(350, 3130, 350, 3105, 65280, 0);    // green
    const QImage image = Paint();
    EXPECT_TRUE(IsColour(image.pixel(100, 200), 255, 0, 0));
    EXPECT_TRUE(IsColour(image.pixel(300, 200), 0, 0, 255));
    EXPECT_TRUE(IsColour(image.pixel(500, 200), 0, 255, 0));
}

TEST_F(PaintedMap, TheDrawWidthIsInPixels)
{
    map.SetDrawWidth(4);
    map.AddLine(320, 3130, 320, 3105, 0, 0); // a vertical line at x = 200
    map.SetDrawWidth(1);
    map.AddLine(340, 3130, 340, 3105, 0, 0); // at x = 400
    const QImage image = Paint();
    const auto darkAcross = [&](int centre) {
        int count = 0;
        for (int x = centre - 6; x <= centre + 6; ++x)
            count += qGray(image.pixel(x, 200)) < 100 ? 1 : 0;
        return count;
    };
    EXPECT_GE(darkAcross(200), 3);
    EXPECT_LE(darkAcross(200), 5);
    EXPECT_LE(darkAcross(400), 2);
    EXPECT_GE(darkAcross(400), 1);
}

TEST_F(PaintedMap, ACircleFrom0To2PiIsWholeWithItsRadiusInLongitudeMinutes)
{
    map.SetFillStyle(1);
    map.SetDrawWidth(2);
    map.AddCircle(330, 3118, 2.0f, 0, 0, 6.283186f, 1); // centre (300, 200), radius 20 pixels
    const QImage image = Paint();
    for (QPoint edge : {QPoint(320, 200), QPoint(280, 200), QPoint(300, 180), QPoint(300, 220)})
        EXPECT_LT(qGray(image.pixel(edge)), 128) << edge.x() << "," << edge.y() << ": the whole outline";
    EXPECT_GT(qGray(image.pixel(313, 200)), 200) << "no fill with style 1";
    EXPECT_GT(qGray(image.pixel(327, 200)), 200) << "nothing beyond the radius";
}

TEST_F(PaintedMap, FillStyleTwoIsHorizontalHatchingInTheFillColour)
{
    map.SetFillStyle(2);
    map.SetFillColour(16776960); // cyan
    map.AddCircle(330, 3118, 4.0f, 0, 0, 6.283186f, 1); // radius 40 pixels
    const QImage image = Paint();
    int hatchedRows = 0;
    int clearRows = 0;
    for (int y = 170; y <= 230; ++y) {
        const bool cyan = IsColour(image.pixel(300, y), 0, 255, 255);
        if (cyan) {
            ++hatchedRows;
            for (int x = 285; x <= 315; ++x)
                EXPECT_TRUE(IsColour(image.pixel(x, y), 0, 255, 255)) << x << "," << y << ": lines run across";
        } else {
            ++clearRows;
        }
    }
    EXPECT_GT(hatchedRows, 3);
    EXPECT_GT(clearRows, hatchedRows) << "hatching, not a solid fill";
}

TEST_F(PaintedMap, SolidFillCoversTheInside)
{
    map.SetFillStyle(0);
    map.SetFillColour(255);
    map.AddCircle(330, 3118, 4.0f, 0, 0, 6.283186f, 1);
    const QImage image = Paint();
    for (int y = 175; y <= 225; y += 5)
        EXPECT_TRUE(IsColour(image.pixel(300, y), 255, 0, 0)) << y;
}

TEST_F(PaintedMap, StationsAreDotsWithTheirCallSigns)
{
    scene.stations.push_back({"NOCALL1", 3118, 330}); // at (300, 200)
    const QImage before = Paint();
    EXPECT_LT(qGray(before.pixel(300, 200)), 128) << "the dot";
    int dark = 0;
    for (int x = 308; x < 370; ++x)
        for (int y = 190; y < 206; ++y)
            dark += qGray(before.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 20) << "the call-sign beside it";
}

TEST_F(PaintedMap, ANegativeSpanMirrorsTheMap)
{
    map.SetView({600, 400, 360, 3136, -60, -36}); // east to the left, south at the top
    map.SetDrawWidth(3);
    map.AddLine(330, 3130, 330, 3105, 255, 0); // x = (330 - 360) / -0.1 = 300
    scene.stations.push_back({"NOCALL1", 3118, 345}); // at (150, 200)
    map.SetDrawWidth(2);
    map.SetFillStyle(1);
    map.AddCircle(325, 3118, 2.0f, 0, 0, 6.283186f, 1); // centre (350, 200), radius 20 pixels
    const QImage image = Paint();
    EXPECT_TRUE(IsColour(image.pixel(300, 250), 255, 0, 0));
    EXPECT_LT(qGray(image.pixel(150, 200)), 128) << "the station's dot";
    EXPECT_LT(qGray(image.pixel(370, 200)), 128) << "the circle's outline";
    EXPECT_LT(qGray(image.pixel(350, 220)), 128) << "the circle's outline";
    // The graticule: a line every 10 minutes of longitude, e.g. 350 at x = 100.
    EXPECT_NE(image.pixel(100, 300), image.pixel(90, 300)) << "the meridian 350";
}

TEST_F(PaintedMap, AViewWithoutExtentShowsItsBackground)
{
    // Rows: spans of 0 give no scale; nothing can be placed, and painting must still end well.
    const std::pair<float, float> rows[] = {{0, 36}, {60, 0}, {0, 0}};
    for (const auto& [lonSpan, latSpan] : rows) {
        map.SetView({600, 400, 300, 3100, lonSpan, latSpan});
        map.AddLine(310, 3130, 310, 3105, 255, 0);
        map.AddCircle(330, 3118, 4.0f, 0, 0, 6.283186f, 1);
        scene.stations = {{"NOCALL1", 3118, 330}};
        const QImage image = Paint();
        EXPECT_EQ(image.pixel(450, 300), image.pixel(550, 350)) << lonSpan << " x " << latSpan;
    }
}

TEST(MapPainterTexts, PositionsAndGraticuleLabels)
{
    EXPECT_EQ(MapPainter::PositionText(3127.5, 307.25), QStringLiteral("52°07.500' N   005°07.250' E"));
    EXPECT_EQ(MapPainter::PositionText(-2045.75, -4443), QStringLiteral("34°05.750' S   074°03.000' W"));
    EXPECT_EQ(MapPainter::GraticuleLabel(2889.2, false, 1), QStringLiteral("48°09.2'N"));
    EXPECT_EQ(MapPainter::GraticuleLabel(695.5, true, 1), QStringLiteral("11°35.5'E"));
    EXPECT_EQ(MapPainter::GraticuleLabel(3120, false, 0), QStringLiteral("52°N"));
    EXPECT_EQ(MapPainter::GraticuleLabel(3125, false, 0), QStringLiteral("52°05'N"));
    EXPECT_EQ(MapPainter::GraticuleLabel(-59.999, true, 2), QStringLiteral("1°00.00'W")) << "rounding carries";
    EXPECT_EQ(MapPainter::GraticuleLabel(6e12, true, 0), QStringLiteral("100000000000°E")) << "beyond an int";
    EXPECT_EQ(MapPainter::PositionText(-1.2e11, 6e12), QStringLiteral("2000000000°00.000' S   100000000000°00.000' E"));
}

} // namespace
} // namespace tarvio::test
