// The setting TileSource names the kind of source, or is refused with a message that says why.
#include "tiles/TileLayer.h"
#include "tiles/TileSourceFactory.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

namespace tarvio::test {
namespace {

using namespace tiles;
using ::testing::HasSubstr;

struct SettingCase {
    const char* guards;
    const char* setting;
    TileSourceKind kind;
    const char* errorPart; ///< nullptr: accepted
};
void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.guards; }

class TileSourceSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(TileSourceSetting, NamesItsKindOrIsRefusedWithAReason)
{
    const SettingCase& c = GetParam();
    const TileSourceChoice choice = ChooseTileSource(QString::fromUtf8(c.setting));
    EXPECT_EQ(choice.kind, c.kind);
    if (c.errorPart == nullptr) {
        EXPECT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
        if (c.kind != TileSourceKind::None) {
            EXPECT_EQ(choice.location, QString::fromUtf8(c.setting).trimmed());
        }
    } else {
        EXPECT_THAT(choice.error.toStdString(), HasSubstr(c.errorPart));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TileSourceSetting,
    ::testing::Values(
        SettingCase{"empty: no map", "", TileSourceKind::None, nullptr},
        SettingCase{"blanks only: no map", "   ", TileSourceKind::None, nullptr},
        SettingCase{"https template", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", TileSourceKind::Url, nullptr},
        SettingCase{"http template with subdomains, blanks around", "  http://{s}.tiles.example.org/{z}/{x}/{y}.png ",
                    TileSourceKind::Url, nullptr},
        SettingCase{"scheme in capitals", "HTTPS://tiles.example.org/{z}/{x}/{y}.png", TileSourceKind::Url, nullptr},
        SettingCase{"MBTiles file", "/home/hunter/maps/hunt.mbtiles", TileSourceKind::MBTiles, nullptr},
        SettingCase{"MBTiles file, capital extension", "/maps/Hunt.MBTILES", TileSourceKind::MBTiles, nullptr},
        SettingCase{"folder template", "/maps/hunt/{z}/{x}/{y}.png", TileSourceKind::Folder, nullptr},
        SettingCase{"folder template with rows from the south", "/maps/tms/{z}/{x}/{-y}.png", TileSourceKind::Folder,
                    nullptr},
        SettingCase{"a drive letter is no scheme", "C:/maps/{z}/{x}/{y}.png", TileSourceKind::Folder, nullptr},
        SettingCase{"file addresses are refused", "file:///maps/{z}/{x}/{y}.png", TileSourceKind::None, "\"file:\""},
        SettingCase{"ftp is refused", "ftp://maps.example.org/{z}/{x}/{y}.png", TileSourceKind::None, "\"ftp:\""},
        SettingCase{"an address without the tile numbers", "https://tile.openstreetmap.org/", TileSourceKind::None,
                    "needs {z}, {x} and {y}"},
        SettingCase{"an address without a host", "https:///{z}/{x}/{y}.png", TileSourceKind::None, "not a valid address"},
        SettingCase{"a folder without the tile numbers", "/maps/hunt", TileSourceKind::None, "neither an .mbtiles file"}));

TEST(MadeTileSource, AnEmptySettingMakesNoSourceAndTheLayerPaintsNothing)
{
    TileSettings settings;
    settings.programVersion = QStringLiteral("1.0.0");
    MadeTileSource made = MakeTileSource(settings);
    EXPECT_EQ(made.source, nullptr);
    EXPECT_TRUE(made.error.isEmpty());

    TileLayer layer(std::move(made.source), QString());
    EXPECT_FALSE(layer.HasSource());
    layer.SetView(LinearView{800, 600, 690, 2880, 20, 10});
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    EXPECT_TRUE(layer.Paint(painter).isEmpty());
    painter.end();
    EXPECT_EQ(image.pixel(400, 300), qRgb(0, 0, 0));
    EXPECT_EQ(layer.Waiting(), 0u);
}

TEST(MadeTileSource, ARefusedSettingMakesNoSourceAndSaysWhy)
{
    TileSettings settings;
    settings.source = QStringLiteral("ftp://maps.example.org/{z}/{x}/{y}.png");
    const MadeTileSource made = MakeTileSource(settings);
    EXPECT_EQ(made.source, nullptr);
    EXPECT_THAT(made.error.toStdString(), HasSubstr("not supported"));
}

TEST(TileAttribution, TheSettingWinsAndATileServerWithoutOneGetsADefault)
{
    struct Row {
        const char* setting;
        const char* attribution;
        const char* shown;
        const char* guards;
    };
    const Row rows[] = {
        {"https://tile.openstreetmap.org/{z}/{x}/{y}.png", "", "© OpenStreetMap contributors", "OpenStreetMap's policy"},
        {"https://{s}.TILE.openstreetmap.org/{z}/{x}/{y}.png", " ", "© OpenStreetMap contributors",
         "any of its servers, blanks are no text"},
        {"https://tiles.example.org/{z}/{x}/{y}.png", "", "Tiles: tiles.example.org", "another server is named"},
        {"https://notopenstreetmap.org/{z}/{x}/{y}.png", "", "Tiles: notopenstreetmap.org", "only OpenStreetMap's own"},
        {"https://tiles.example.org/{z}/{x}/{y}.png", " © Example ", "© Example", "the setting, trimmed"},
        {"/maps/hunt.mbtiles", "", "", "a file of one's own needs none"},
        {"/maps/hunt.mbtiles", "© Survey office", "© Survey office", "unless one is set"},
        {"", "© Unused", "", "no map, no credit"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TileAttributionFor(ChooseTileSource(QString::fromUtf8(row.setting)), QString::fromUtf8(row.attribution)),
                  QString::fromUtf8(row.shown))
            << row.guards;
}

} // namespace
} // namespace tarvio::test
