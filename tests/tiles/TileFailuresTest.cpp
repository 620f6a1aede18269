// Sources that fail: a broken or foreign MBTiles file, a 404, a server that never answers, a
// garbage PNG. Each ends in exactly one status message, the graticule everywhere, no hang.
#include "TileRig.h"
#include "tiles/TileLayer.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>

namespace tarvio::test {
namespace {

using namespace tiles;
using ::testing::HasSubstr;

struct FailureCase {
    const char* guards;
    TileRig::Kind kind;
    std::function<void(TileRig&)> prepare; ///< breaks the rig's source
    const char* reasonPart;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.guards; }

class BrokenSource : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BrokenSource, EndsInOneStatusMessageAndTheGraticule)
{
    const FailureCase& c = GetParam();
    const LinearView view = ViewAt(48.15, 11.58, 15, 300, 200);
    TileRig rig;
    for (const TileId& tile : TilesOf(view, 15))
        rig.tiles[tile] = Png(MarkedTile(tile));
    tiles::TileSettings settings = rig.Settings(c.kind, 300);
    c.prepare(rig);

    TileLayer layer(MakeTileSource(settings).source, QString());
    QSignalSpy status(&layer, &TileLayer::statusChanged);
    layer.SetView(view);
    ASSERT_TRUE(status.wait(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer.Waiting() == 0; }, 10000));
    ASSERT_EQ(status.count(), 1);
    EXPECT_THAT(status.front().front().toString().toStdString(), HasSubstr(c.reasonPart));

    QImage image(view.pixelWidth, view.pixelHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    EXPECT_TRUE(layer.Paint(painter).isEmpty());
    painter.end();
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
}

/// Overwrites the rig's MBTiles file.
void WriteFile(TileRig& rig, const QByteArray& bytes)
{
    QFile file(rig.Path("hunt.mbtiles"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

void ReplaceMbtiles(TileRig& rig, const QString& format, bool withTiles)
{
    QFile::remove(rig.Path("hunt.mbtiles"));
    WriteMbtiles(rig.Path("hunt.mbtiles"), rig.tiles, format, withTiles);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BrokenSource,
    ::testing::Values(
        FailureCase{"an MBTiles file of garbage", TileRig::Kind::Mbtiles,
                    [](TileRig& rig) { WriteFile(rig, QByteArray(4096, 'x')); }, "not an MBTiles file"},
        FailureCase{"a truncated MBTiles file", TileRig::Kind::Mbtiles,
                    [](TileRig& rig) {
                        QFile file(rig.Path("hunt.mbtiles"));
                        file.open(QIODevice::ReadOnly);
                        const QByteArray head = file.read(100);
                        file.close();
                        WriteFile(rig, head);
                    },
                    "Map tiles from"},
        FailureCase{"an SQLite file without a tiles table", TileRig::Kind::Mbtiles,
                    [](TileRig& rig) { ReplaceMbtiles(rig, QStringLiteral("png"), false); }, "no such table: tiles"},
        FailureCase{"an MBTiles file of vector tiles", TileRig::Kind::Mbtiles,
                    [](TileRig& rig) { ReplaceMbtiles(rig, QStringLiteral("pbf"), true); }, "vector tiles"},
        FailureCase{"no MBTiles file at all", TileRig::Kind::Mbtiles,
                    [](TileRig& rig) { QFile::remove(rig.Path("hunt.mbtiles")); }, "no such file"},
        FailureCase{"a folder of garbage PNGs", TileRig::Kind::Folder,
                    [](TileRig& rig) {
                        for (auto& [tile, bytes] : rig.tiles)
                            bytes = "\x89PNG\r\n\x1a\n garbage";
                        WriteFolder(rig.Path("folder"), rig.tiles);
                    },
                    "not an image"},
        FailureCase{"a server without the tiles: 404", TileRig::Kind::Http, [](TileRig& rig) { rig.tiles.clear(); },
                    "could not be loaded: 404 Not Found"},
        FailureCase{"a server that never answers", TileRig::Kind::Http,
                    [](TileRig& rig) {
                        rig.server.handler = [](const QString&) { return TestTileServer::Answer{200, {}, {}, true}; };
                    },
                    "no answer within 0.3 s"},
        FailureCase{"a server that sends garbage for PNGs", TileRig::Kind::Http,
                    [](TileRig& rig) {
                        for (auto& [tile, bytes] : rig.tiles)
                            bytes = "<html>not a tile</html>";
                    },
                    "not an image"}));

} // namespace
} // namespace tarvio::test
