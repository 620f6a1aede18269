// The export of plot runs: the ExportFile replaced by every run and File > Export's command,
// read back with GDAL's ogrinfo; failures as one status line that stops nothing.
#include "app/plot/PlotRunExport.h"
#include "export/OgrInfo.h"
#include "mapoutput/MapDrawer.h"
#include "support/PlotSession.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <regex>
#include <sstream>

namespace tarvio {
namespace {

using exporting::test::OgrFeature;
using exporting::test::OgrInfo;
using exporting::test::OgrReport;
using test::NumberField;
using test::TempFolder;
using testing::EndsWith;
using testing::HasSubstr;

/// The features of a GeoJSON listing by their "kind".
std::map<std::string, std::vector<OgrFeature>> ByKind(const OgrReport& report)
{
    std::map<std::string, std::vector<OgrFeature>> kinds;
    for (const auto& layer : report.layers)
        for (const OgrFeature& feature : layer.features)
            kinds[feature.fields.count("kind") != 0 ? feature.fields.at("kind") : ""].push_back(feature);
    return kinds;
}

/// The numbers of a WKT geometry in order ("LINESTRING (5.1 50,5.2 50.1)" gives 5.1 50 5.2 50.1).
std::vector<double> Numbers(std::string wkt)
{
    for (char& c : wkt)
        if (c == '(' || c == ')' || c == ',' || (c >= 'A' && c <= 'Z'))
            c = ' ';
    std::istringstream in(wkt);
    std::vector<double> numbers;
    for (double value = 0; in >> value;)
        numbers.push_back(value);
    return numbers;
}

/// A logged single-precision number (written in its shortest form) in degrees.
double Degrees(const std::string& call, const char* key)
{
    return static_cast<double>(static_cast<float>(NumberField(call, key))) / 60;
}

/// The end points of a logged DrawLine, degrees.
std::vector<double> LineDegrees(const std::string& call)
{
    return {Degrees(call, "x1"), Degrees(call, "y1"), Degrees(call, "x2"), Degrees(call, "y2")};
}

/// Each coordinate read back (degrees) is the single-precision minutes drawn.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(static_cast<float>(actual[i] * 60), static_cast<float>(expected[i] * 60)) << what << " #" << i;
}

/// The significant digits of a number as written ("4.46900024414063" has 15, "-0.05" one).
int SignificantDigits(const std::string& number)
{
    std::string digits;
    for (const char c : number.substr(0, number.find_first_of("eE")))
        if (c >= '0' && c <= '9')
            digits += c;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    const auto last = digits.find_last_not_of('0');
    return static_cast<int>(last - first + 1);
}

class RunExportTest : public testing::Test {
protected:
    test::PlotSession session;
    TempFolder folder;
};

TEST_F(RunExportTest, ExportFileHoldsEveryRunAsDrawn)
{
    const std::string path = folder.File("live.geojson");
    session.state.options.strExportFile = path;
    session.state.options.blnBestEstimate = true;
    session.Run();

    const OgrReport report = OgrInfo(path);
    ASSERT_EQ(report.exitCode, 0) << report.output;
    EXPECT_EQ(report.driver, "GeoJSON");
    auto kinds = ByKind(report);
    const std::map<std::string, std::size_t> counts{{"station", 3},  {"bearing-line", 3}, {"accuracy-line", 6},
                                                    {"crossing", 3}, {"classic-fix", 1},  {"best-estimate", 1},
                                                    {"error-ellipse", 1}};
    for (const auto& [kind, count] : counts)
        EXPECT_EQ(kinds[kind].size(), count) << kind;
    ASSERT_EQ(kinds.size(), counts.size()) << report.output;

    // The stations and their lines where the map has them, the end points those of the drawing.
    EXPECT_EQ(kinds["station"][0].fields["call"], "NOCALL1");
    EXPECT_EQ(kinds["station"][2].fields["bearing_deg"], "180");
    ExpectNear(Numbers(kinds["station"][1].geometry), {350.0 / 60, 3000.0 / 60}, "NOCALL2");
    const std::vector<std::string> drawn = session.world.Calls("DrawLine");
    ASSERT_GE(drawn.size(), 9u);
    for (std::size_t s = 0; s < 3; ++s) {
        ExpectNear(Numbers(kinds["bearing-line"][s].geometry), LineDegrees(drawn[3 * s]),
                   "bearing line");
        ExpectNear(Numbers(kinds["accuracy-line"][2 * s].geometry), LineDegrees(drawn[3 * s + 1]),
                   "lower line");
        ExpectNear(Numbers(kinds["accuracy-line"][2 * s + 1].geometry),
                   LineDegrees(drawn[3 * s + 2]), "upper line");
    }
    EXPECT_EQ(kinds["crossing"][1].fields["pair"], "NOCALL2-NOCALL3");
    ExpectNear(Numbers(kinds["crossing"][1].geometry), {5.5, 50.3}, "crossing");
    ExpectNear(Numbers(kinds["classic-fix"][0].geometry), {5.5, 50.3}, "classic fix");
    EXPECT_EQ(kinds["classic-fix"][0].fields["object"], "RDFFIX0");

    // The best estimate where its marker is drawn, with its ellipse as a closed ring of 72 points.
    const std::string marker = session.world.Calls("DrawCircle").back();
    ASSERT_EQ(NumberField(marker, "colour"), MapDrawer::kEstimateColour);
    const std::vector<double> best = Numbers(kinds["best-estimate"][0].geometry);
    ASSERT_EQ(best.size(), 2u);
    // The marker is drawn in single-precision minutes (a step of 0.00024 minutes at 3000).
    EXPECT_NEAR(best[0], Degrees(marker, "x"), 3e-6);
    EXPECT_NEAR(best[1], Degrees(marker, "y"), 3e-6);
    EXPECT_EQ(Numbers(kinds["error-ellipse"][0].geometry).size(), 2u * 73);
    EXPECT_TRUE(std::regex_search(TempFolder::Read(path),
                                  std::regex(R"("plotted": ?"20\d\d-\d\d-\d\dT\d\d:\d\d:\d\dZ")")))
        << "when the run began, UTC";

    // The next run replaces the file.
    session.world.stations["NOCALL3"].longitude = 332;
    session.Run();
    auto next = ByKind(OgrInfo(path));
    ASSERT_EQ(next["classic-fix"].size(), 1u);
    EXPECT_NE(next["classic-fix"][0].geometry, kinds["classic-fix"][0].geometry);
    EXPECT_THAT(session.status.Text(), testing::Not(HasSubstr("xport"))) << "a written export says nothing";
}

TEST(ExportDegrees, TheShortestDecimalThatReadsBackToTheSameSingle)
{
    const struct {
        float minutes;
        double degrees;
        const char* guards;
    } rows[] = {
        {268.14f, 4.469, "the single 268.140015 is 4.46900024414063 degrees exactly"},
        {2880.6f, 48.01, "a latitude"},
        {-4443.0f, -74.05, "west"},
        {3018.0f, 50.3, "a whole number of minutes"},
        {0.0f, 0.0, "zero"},
        {0.6f, 0.01, "small"},
        {10800.0f, 180.0, "the 180th meridian"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ExportDegrees(row.minutes), row.degrees) << row.guards;

    // For singles of every size: the text reads back to the same single, and one digit less
    // would not.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float minutes = static_cast<float>(static_cast<double>(seed) / 4294967296.0 * 21600.0 - 10800.0) /
                              static_cast<float>(1 << (i % 12));
        const double degrees = ExportDegrees(minutes);
        ASSERT_EQ(static_cast<float>(degrees * 60), minutes) << minutes;
        char text[40];
        const auto written = std::to_chars(text, text + sizeof text, degrees);
        const int digits = SignificantDigits(std::string(text, written.ptr));
        ASSERT_LE(digits, 10) << minutes;
        if (digits > 1) {
            const auto shorter = std::to_chars(text, text + sizeof text, degrees, std::chars_format::general, digits - 1);
            double fewer = 0;
            std::from_chars(text, shorter.ptr, fewer);
            ASSERT_NE(static_cast<float>(fewer * 60), minutes) << minutes << ": " << degrees << " is not the shortest";
        }
    }
    EXPECT_TRUE(std::isnan(ExportDegrees(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(EstimateDegrees(48.1536667891234), 48.153667);
    EXPECT_EQ(EstimateDegrees(-4.4690004), -4.469);
}

TEST_F(RunExportTest, CoordinatesAreReadBackAtThePrecisionOfTheirData)
{
    // NOCALL1 at 48.01 N 4.469 E, whose minutes no single holds exactly.
    session.world.stations["NOCALL1"].latitude = 2880.6f;
    session.world.stations["NOCALL1"].longitude = 268.14f;
    session.world.stations["NOCALL2"].latitude = 2880.6f;
    session.world.stations["NOCALL2"].longitude = 271.17f;
    session.world.stations["NOCALL3"].latitude = 2883.33f;
    session.world.stations["NOCALL3"].longitude = 269.655f;
    session.world.westLon = 260;
    session.world.lonSpan = 20;
    session.world.latSpan = 12;
    const std::string path = folder.File("precise.geojson");
    session.state.options.strExportFile = path;
    session.state.options.blnBestEstimate = true;
    session.Run();

    const OgrReport report = OgrInfo(path);
    ASSERT_EQ(report.exitCode, 0) << report.output;
    auto kinds = ByKind(report);
    ASSERT_EQ(kinds["station"].size(), 3u);
    EXPECT_EQ(kinds["station"][0].geometry, "POINT (4.469 48.01)");
    ASSERT_EQ(kinds["classic-fix"].size(), 1u) << report.output;
    ASSERT_EQ(kinds["best-estimate"].size(), 1u) << report.output;
    int coordinates = 0;
    for (const auto& [kind, features] : kinds)
        for (const OgrFeature& feature : features) {
            std::string wkt = feature.geometry;
            for (char& c : wkt)
                if (c == '(' || c == ')' || c == ',' || (c >= 'A' && c <= 'Z'))
                    c = ' ';
            std::istringstream numbers(wkt);
            for (std::string number; numbers >> number; ++coordinates)
                EXPECT_LE(SignificantDigits(number), 9) << kind << ": " << feature.geometry;
        }
    EXPECT_GT(coordinates, 2 * (3 + 9 + 1 + 1 + 73));
}

TEST_F(RunExportTest, ExportCommandWritesTheLastPlotAsKml)
{
    const std::string path = folder.File("hunt.kml");
    session.Run();
    ExportLastPlot(session.state, path, session.status);
    EXPECT_THAT(session.status.Text(), EndsWith("CreateObject() returned 0\r\nLast plot exported to " + path + "\r\n"));

    const OgrReport report = OgrInfo(path, true);
    ASSERT_EQ(report.exitCode, 0) << report.output;
    std::vector<std::pair<std::string, long>> layers;
    for (const auto& layer : report.layers)
        layers.emplace_back(layer.name, layer.featureCount);
    EXPECT_EQ(layers, (std::vector<std::pair<std::string, long>>{
                          {"Stations", 3}, {"Bearing lines", 3}, {"Accuracy lines", 6}, {"Crossings", 3},
                          {"Classic fix", 1}}))
        << "no best estimate with the option off";
}

TEST_F(RunExportTest, ExportBeforeAnyPlotWritesNothing)
{
    const std::string path = folder.File("hunt.geojson");
    ExportLastPlot(session.state, path, session.status);
    EXPECT_EQ(session.status.Text(), "Nothing to export: no plot has run yet.\r\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

/// A hunt of one bearing and its estimate, as the hunt session would give it.
struct OneBearingHunt final : PlotHunt {
    std::optional<HuntFix> Fix() override { return std::nullopt; }
    bool HasBearings() const override { return true; }
    exporting::HuntRecord Record() override
    {
        exporting::HuntRecord record;
        exporting::HuntBearing bearing;
        bearing.station = "PA3DFA";
        bearing.time = "2026-12-17T14:02:11.250Z";
        bearing.firstHeard = "2026-12-17T14:01:11.000Z";
        bearing.reports = 2;
        bearing.position = {52.05, 5.1};
        bearing.bearing = 75;
        bearing.sigma = 2;
        bearing.source = "DF report";
        bearing.verdict = "used";
        bearing.residual = -0.5;
        bearing.line = {{52.05, 5.1}, {52.06, 5.2}};
        record.bearings.push_back(bearing);
        exporting::HuntEstimateRecord estimate;
        estimate.position = {52.06, 5.19};
        estimate.semiMajor = 420;
        estimate.semiMinor = 180;
        estimate.ellipse = {{52.064, 5.19}, {52.06, 5.196}, {52.056, 5.19}, {52.06, 5.184}};
        estimate.bearings = 1;
        estimate.stations = 1;
        record.estimate = estimate;
        return record;
    }
};

TEST_F(RunExportTest, TheExportFileAndTheExportCommandHoldTheHuntAsItStands)
{
    OneBearingHunt hunt;
    session.state.hunt = &hunt;
    const std::string path = folder.File("live.geojson");
    session.state.options.strExportFile = path;
    session.Run();
    auto kinds = ByKind(OgrInfo(path));
    ASSERT_EQ(kinds["hunt-bearing"].size(), 1u);
    EXPECT_EQ(kinds["hunt-bearing"][0].fields["call"], "PA3DFA");
    EXPECT_EQ(kinds["hunt-estimate"].size(), 1u);
    EXPECT_EQ(kinds["hunt-ellipse"].size(), 1u);
    EXPECT_EQ(kinds["hunt-estimate"][0].fields.count("object"), 0u) << "the object stands at the classic fix";
    EXPECT_EQ(kinds["classic-fix"].size(), 1u) << "beside the plot's own";

    // Before any plot, File > Export writes the hunt alone.
    test::PlotSession fresh;
    fresh.state.hunt = &hunt;
    const std::string alone = folder.File("hunt.kml");
    ExportLastPlot(fresh.state, alone, fresh.status);
    EXPECT_EQ(fresh.status.Text(), "Hunt exported to " + alone + "\r\n");
    const OgrReport report = OgrInfo(alone, true);
    std::vector<std::pair<std::string, long>> layers;
    for (const auto& layer : report.layers)
        layers.emplace_back(layer.name, layer.featureCount);
    EXPECT_EQ(layers, (std::vector<std::pair<std::string, long>>{{"Hunt bearings", 1}, {"Hunt estimate", 2}}));
}

struct FailingPath {
    const char* file;
    const char* says;
    const char* guards;
};

TEST_F(RunExportTest, FailedExportIsOneStatusLineAndThePlotGoesOn)
{
    const FailingPath cases[] = {
        {"missing/live.geojson", "***** Export failed: Cannot write ", "a folder that does not exist"},
        {"live.txt", "***** Export failed: Cannot export to ", "a name that asks for no format"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File(c.file);
        session.state.options.strExportFile = path;
        session.state.lastFix = {};
        session.status.SetText("");
        session.Run();
        EXPECT_EQ(session.solution.Text(), "50.18.00N, 005.30.00E") << c.guards;
        EXPECT_EQ(session.objectState.Text(), "Object RDFFIX0 at new location.") << c.guards;
        const std::string log = session.status.Text();
        const std::size_t at = log.find("CreateObject() returned 0\r\n" + std::string(c.says));
        ASSERT_NE(at, std::string::npos) << c.guards << "\n" << log;
        EXPECT_EQ(log.find("\r\n", log.find(c.says)), log.size() - 2) << "one line, the last: " << c.guards;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.guards;

        // The command says the same in one line.
        session.status.SetText("");
        ExportLastPlot(session.state, path, session.status);
        EXPECT_EQ(session.status.Text().rfind(c.says, 0), 0u) << c.guards;
        EXPECT_EQ(session.status.Text().find("\r\n"), session.status.Text().size() - 2) << c.guards;
    }
}

TEST_F(RunExportTest, RunEndedByAHostFailureLeavesTheExportFileAlone)
{
    const std::string path = folder.File("live.kml");
    session.state.options.strExportFile = path;
    session.Run();
    const std::string written = TempFolder::Read(path);
    ASSERT_THAT(written, HasSubstr("NOCALL3"));
    session.world.failingCall = "NOCALL3";
    session.Run();
    EXPECT_EQ(TempFolder::Read(path), written) << "the file still holds the last complete plot";
    EXPECT_THAT(session.status.Text(), EndsWith("***** Host error: the host stopped answering *****\r\n"));
}

} // namespace
} // namespace tarvio
