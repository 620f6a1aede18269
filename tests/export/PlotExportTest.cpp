#include "OgrInfo.h"
#include "SampleRecord.h"

#include "export/PlotExport.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>

namespace tarvio::exporting {
namespace {

using test::OgrInfo;
using test::OgrReport;
using test::SampleRecord;
using tarvio::test::TempFolder;
using testing::HasSubstr;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The features of an ogrinfo listing by kind: GeoJSON names it in the "kind" property, KML in
/// the style of the placemark ("@accuracy-lower" and "@accuracy-upper" both count as
/// accuracy-line).
std::map<std::string, std::vector<test::OgrFeature>> ByKind(const OgrReport& report)
{
    std::map<std::string, std::vector<test::OgrFeature>> kinds;
    for (const test::OgrLayer& layer : report.layers) {
        for (const test::OgrFeature& feature : layer.features) {
            std::string kind;
            if (const auto k = feature.fields.find("kind"); k != feature.fields.end())
                kind = k->second;
            else if (const auto s = feature.fields.find("Style"); s != feature.fields.end())
                kind = s->second.substr(1);
            if (kind.rfind("accuracy-", 0) == 0)
                kind = "accuracy-line";
            kinds[kind].push_back(feature);
        }
    }
    return kinds;
}

std::vector<std::string> Geometries(const std::vector<test::OgrFeature>& features)
{
    std::vector<std::string> geometries;
    for (const test::OgrFeature& f : features)
        geometries.push_back(f.geometry);
    return geometries;
}

struct FormatCase {
    const char* file;
    const char* driver;
    /// Layers with their feature counts, as ogrinfo -al -so lists them.
    std::vector<std::pair<std::string, long>> layers;
    const char* stationName; ///< the field that holds a station's call-sign
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file; }

class ReadBackTest : public testing::TestWithParam<FormatCase> {
protected:
    TempFolder folder;
};

TEST_P(ReadBackTest, OgrInfoFindsEveryFeatureWhereItBelongs)
{
    const FormatCase& c = GetParam();
    const std::string path = folder.File(c.file);
    ASSERT_EQ(ExportPlot(SampleRecord(), path), std::nullopt);

    const OgrReport summary = OgrInfo(path, true);
    ASSERT_EQ(summary.exitCode, 0) << summary.output;
    EXPECT_EQ(summary.driver, c.driver);
    std::vector<std::pair<std::string, long>> layers;
    for (const test::OgrLayer& layer : summary.layers)
        layers.emplace_back(layer.name, layer.featureCount);
    EXPECT_EQ(layers, c.layers);

    const OgrReport full = OgrInfo(path);
    ASSERT_EQ(full.exitCode, 0) << full.output;
    auto kinds = ByKind(full);
    // Longitude first (WGS84 lon, lat); features without a position have no geometry.
    EXPECT_EQ(Geometries(kinds["station"]),
              (std::vector<std::string>{"POINT (11.501 48.192)", "POINT (11.548 48.095)", ""}));
    EXPECT_EQ(kinds["station"][0].fields[c.stationName], "DL1ABC-9");
    EXPECT_EQ(kinds["station"][2].fields["reason"], "no data");
    EXPECT_EQ(kinds["station"][0].fields["bearing_deg"], "132");
    EXPECT_EQ(Geometries(kinds["bearing-line"]),
              (std::vector<std::string>{"LINESTRING (11.501 48.192,11.95 47.9)",
                                        "LINESTRING (11.548 48.095,11.67 48.3)"}));
    EXPECT_EQ(Geometries(kinds["accuracy-line"]),
              (std::vector<std::string>{"LINESTRING (11.501 48.192,11.9 47.92)",
                                        "LINESTRING (11.501 48.192,11.99 47.95)"}));
    EXPECT_EQ(kinds["accuracy-line"][0].fields["side"], "lower");
    EXPECT_EQ(kinds["accuracy-line"][0].fields["bearing_deg"], "128");
    EXPECT_EQ(kinds["accuracy-line"][1].fields["bearing_deg"], "136");
    EXPECT_EQ(Geometries(kinds["crossing"]), (std::vector<std::string>{"POINT (11.5801 48.1455)", "", ""}));
    EXPECT_EQ(kinds["crossing"][1].fields["reason"], "no data");
    EXPECT_EQ(Geometries(kinds["classic-fix"]), (std::vector<std::string>{"POINT (11.5801 48.1455)"}));
    EXPECT_EQ(kinds["classic-fix"][0].fields["contributors"], "DL1ABC-9,DB0XYZ");
    EXPECT_EQ(Geometries(kinds["best-estimate"]), (std::vector<std::string>{"POINT (11.5796 48.1456)"}));
    // The clockwise ring comes back closed and counter-clockwise.
    EXPECT_EQ(Geometries(kinds["error-ellipse"]),
              (std::vector<std::string>{
                  "POLYGON ((11.5796 48.15,11.5732 48.1456,11.5796 48.1412,11.586 48.1456,11.5796 48.15))"}));
    for (const char* kind : {"best-estimate", "error-ellipse"}) {
        EXPECT_EQ(kinds[kind][0].fields["semi_major_m"], "524.5") << kind;
        EXPECT_EQ(kinds[kind][0].fields["semi_minor_m"], "497.25") << kind;
        EXPECT_EQ(kinds[kind][0].fields["major_azimuth_deg"], "7.5") << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReadBackTest,
    testing::Values(FormatCase{"hunt.geojson", "GeoJSON", {{"tarvio-plot", 13}}, "call"},
                    FormatCase{"hunt.kml",
                               "LIBKML",
                               {{"Stations", 3},
                                {"Bearing lines", 2},
                                {"Accuracy lines", 2},
                                {"Crossings", 3},
                                {"Classic fix", 1},
                                {"Best estimate", 2}},
                               "Name"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.index == 0 ? "GeoJSON" : "KML"; });

TEST(PlotExportTest, LeavesOutWhatThePlotDidNotFind)
{
    TempFolder folder;
    PlotRecord record = SampleRecord();
    record.classicFix.reset();
    record.bestEstimate.reset();
    record.crossings.clear();
    for (StationEntry& s : record.stations)
        s.lowerLine = s.upperLine = {};
    ASSERT_EQ(ExportPlot(record, folder.File("a.kml")), std::nullopt);
    ASSERT_EQ(ExportPlot(record, folder.File("a.geojson")), std::nullopt);
    std::vector<std::pair<std::string, long>> layers;
    for (const test::OgrLayer& layer : OgrInfo(folder.File("a.kml"), true).layers)
        layers.emplace_back(layer.name, layer.featureCount);
    EXPECT_EQ(layers, (std::vector<std::pair<std::string, long>>{{"Stations", 3}, {"Bearing lines", 2}}));
    const OgrReport geojson = OgrInfo(folder.File("a.geojson"), true);
    ASSERT_EQ(geojson.layers.size(), 1u);
    EXPECT_EQ(geojson.layers[0].featureCount, 5);
}

// Call-signs and texts of any kind keep both files well-formed.
struct OddText {
    const char* guards;
    std::string text;
    std::string readBack;    ///< what a KML reader gets back (XML 1.0 cannot carry control characters)
    std::string jsonReadBack; ///< what a GeoJSON reader gets back (JSON escapes them)
};

void PrintTo(const OddText& c, std::ostream* os) { *os << c.guards; }

class OddTextTest : public testing::TestWithParam<OddText> {
protected:
    TempFolder folder;

    PlotRecord WithText(const std::string& text) const
    {
        PlotRecord record = SampleRecord();
        record.stations[0].call = text;
        record.stations[2].noReport = text;
        record.crossings[1].pair = text;
        record.crossings[1].failure = text;
        record.classicFix->objectName = text;
        record.classicFix->contributors = text;
        record.time = text;
        return record;
    }
};

TEST_P(OddTextTest, IsEscapedInGeoJson)
{
    const std::string path = folder.File("odd.geojson");
    ASSERT_EQ(ExportPlot(WithText(GetParam().text), path), std::nullopt);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(TempFolder::Read(path)), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray features = document.object()["features"].toArray();
    ASSERT_EQ(features.size(), 13);
    EXPECT_EQ(features[0].toObject()["properties"].toObject()["call"].toString().toStdString(),
              GetParam().jsonReadBack);
    const OgrReport report = OgrInfo(path, true);
    EXPECT_EQ(report.exitCode, 0) << report.output;
    ASSERT_EQ(report.layers.size(), 1u);
    EXPECT_EQ(report.layers[0].featureCount, 13);
}

TEST_P(OddTextTest, IsEscapedInKml)
{
    const std::string path = folder.File("odd.kml");
    ASSERT_EQ(ExportPlot(WithText(GetParam().text), path), std::nullopt);
    QXmlStreamReader xml(QByteArray::fromStdString(TempFolder::Read(path)));
    std::optional<std::string> firstName;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Placemark") &&
            !firstName) {
            xml.readNextStartElement();
            firstName = xml.readElementText().toStdString();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_EQ(firstName, GetParam().readBack);
    const OgrReport report = OgrInfo(path, true);
    EXPECT_EQ(report.exitCode, 0) << report.output;
    EXPECT_EQ(report.layers.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OddTextTest,
    testing::Values(OddText{"markup characters", "DL1<b>&amp;\"x'</b>", "DL1<b>&amp;\"x'</b>", "DL1<b>&amp;\"x'</b>"},
                    OddText{"the end of a CDATA section", "]]>", "]]>", "]]>"},
                    OddText{"letters beyond ASCII", "OH2ÄÖ 📡", "OH2ÄÖ 📡", "OH2ÄÖ 📡"},
                    OddText{"control characters", std::string("A\x01\x1f\x0b", 4) + "B",
                            "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "B", std::string("A\x01\x1f\x0b", 4) + "B"},
                    OddText{"a NUL byte inside", std::string("A\0B", 3), "A\xEF\xBF\xBD" "B", std::string("A\0B", 3)},
                    OddText{"bytes that are not UTF-8", "A\xff\xfe" "B", "A\xEF\xBF\xBD\xEF\xBF\xBD" "B",
                            "A\xEF\xBF\xBD\xEF\xBF\xBD" "B"},
                    OddText{"empty", "", "", ""}),
    [](const testing::TestParamInfo<OddText>& info) { return "text" + std::to_string(info.index); });

TEST(PlotExportTest, NonFiniteNumbersAreNeverWritten)
{
    TempFolder folder;
    PlotRecord record = SampleRecord();
    record.stations[0].report->position.latitude = kNaN;         // the station has no place
    record.stations[1].report->bearing = kInfinity;               // a number property
    record.stations[0].bearingLine[1].longitude = -kInfinity;     // one vertex of a line
    record.bestEstimate->semiMajor = kNaN;
    record.bestEstimate->ellipse[2].latitude = kNaN;              // one vertex of the ring
    record.crossings[0].position->longitude = kNaN;

    const std::string json = folder.File("n.geojson");
    const std::string kml = folder.File("n.kml");
    ASSERT_EQ(ExportPlot(record, json), std::nullopt);
    ASSERT_EQ(ExportPlot(record, kml), std::nullopt);
    for (const std::string& path : {json, kml}) {
        const std::string text = TempFolder::Read(path);
        for (const char* word : {"nan", "NaN", "inf", "Infinity"})
            EXPECT_THAT(text, testing::Not(HasSubstr(word))) << path;
        EXPECT_EQ(OgrInfo(path).exitCode, 0) << path;
    }
    // JSON has no NaN: a writer could only have turned it into null. Every coordinate and
    // every property is a real value.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(TempFolder::Read(json)));
    int coordinates = 0;
    for (const QJsonValue& feature : document.object()["features"].toArray()) {
        for (const QJsonValue& value : feature.toObject()["properties"].toObject())
            EXPECT_FALSE(value.isNull() || value.isUndefined());
        std::function<void(const QJsonValue&)> check = [&](const QJsonValue& v) {
            if (v.isArray()) {
                for (const QJsonValue& item : v.toArray())
                    check(item);
            } else {
                ++coordinates;
                EXPECT_TRUE(v.isDouble() && std::isfinite(v.toDouble()));
            }
        };
        const QJsonValue geometry = feature.toObject()["geometry"];
        if (!geometry.isNull())
            check(geometry.toObject()["coordinates"]);
    }
    EXPECT_GT(coordinates, 10);
    auto kinds = ByKind(OgrInfo(json));
    EXPECT_EQ(kinds["station"][0].geometry, "");
    EXPECT_EQ(kinds["station"][1].geometry, "POINT (11.548 48.095)");
    EXPECT_EQ(kinds["station"][1].fields.count("bearing_deg"), 0u);
    EXPECT_EQ(kinds["bearing-line"][0].geometry, "");
    EXPECT_EQ(kinds["crossing"][0].geometry, "");
    EXPECT_EQ(kinds["error-ellipse"][0].geometry, "");
    EXPECT_EQ(kinds["error-ellipse"][0].fields.count("semi_major_m"), 0u);
    EXPECT_EQ(kinds["error-ellipse"][0].fields["semi_minor_m"], "497.25");
}

struct ExtensionCase {
    const char* file;
    const char* format; ///< nullptr: no format, an error and no file
};

TEST(PlotExportTest, FormatFollowsTheExtension)
{
    const ExtensionCase cases[] = {
        {"hunt.geojson", "GeoJSON"}, {"hunt.json", "GeoJSON"}, {"HUNT.GeoJSON", "GeoJSON"},
        {"hunt.kml", "KML"},         {"hunt.KML", "KML"},      {"hunt.txt", nullptr},
        {"hunt", nullptr},           {"hunt.kmz", nullptr},    {"hunt.kml.bak", nullptr},
        {".kml", nullptr}, // a hidden file without an extension
    };
    for (const ExtensionCase& c : cases) {
        const auto format = FormatForFile(c.file);
        EXPECT_EQ(format ? format->Name() : std::string(), c.format ? c.format : "") << c.file;
        if (c.format)
            continue;
        TempFolder folder;
        const auto error = ExportPlot(SampleRecord(), folder.File(c.file));
        ASSERT_TRUE(error) << c.file;
        EXPECT_EQ(error->kind, ExportError::Kind::UnknownFormat);
        EXPECT_THAT(error->message, HasSubstr(".geojson, .json or .kml"));
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << c.file;
    }
}

} // namespace
} // namespace tarvio::exporting
