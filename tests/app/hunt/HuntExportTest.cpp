// The hunt in an export, read back with GDAL's ogrinfo: every bearing of the log with its
// station, time, bearing, sigma, kind of source, fixed or mobile and verdict, and the hunt
// estimate with its 95 % ellipse, in GeoJSON and in KML.
#include "app/hunt/HuntRig.h"
#include "export/OgrInfo.h"
#include "export/PlotExport.h"
#include "hunt/HuntFixture.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <map>

namespace tarvio {
namespace {

using namespace std::chrono_literals;
using exporting::test::OgrFeature;
using exporting::test::OgrInfo;
using exporting::test::OgrReport;
using testing::HasSubstr;
using testing::StartsWith;

/// The realistic hunt heard and estimated, as the plot's export gets it.
exporting::PlotRecord HuntAlone()
{
    test::HuntRig rig;
    rig.host.side.now = hunt::test::kHuntStart + 25min + 20s;
    rig.Hear(hunt::test::RealisticHunt());
    exporting::PlotRecord record;
    record.hunt = rig.session.Record();
    return record;
}

/// The record exported to a file of that name, read back by ogrinfo.
OgrReport ExportedAndReadBack(const exporting::PlotRecord& record, const std::string& name)
{
    test::TempFolder folder;
    const std::string path = folder.File(name);
    if (exporting::ExportPlot(record, path)) {
        OgrReport failed;
        failed.output = "the export failed";
        return failed;
    }
    return OgrInfo(path);
}

TEST(HuntExport, GeoJsonReadBackHoldsEveryBearingWithItsPropertiesAndTheEstimate)
{
    const exporting::PlotRecord record = HuntAlone();
    const OgrReport report = ExportedAndReadBack(record, "hunt.geojson");
    ASSERT_EQ(report.exitCode, 0) << report.output;
    std::map<std::string, std::vector<OgrFeature>> kinds;
    for (const auto& layer : report.layers)
        for (const OgrFeature& feature : layer.features)
            kinds[feature.fields.at("kind")].push_back(feature);
    ASSERT_EQ(kinds["hunt-bearing"].size(), record.hunt.bearings.size());
    ASSERT_EQ(kinds["hunt-estimate"].size(), 1u);
    ASSERT_EQ(kinds["hunt-ellipse"].size(), 1u);
    EXPECT_EQ(kinds.size(), 3u) << "nothing of a plot that did not run";

    int rejected = 0;
    for (std::size_t i = 0; i < record.hunt.bearings.size(); ++i) {
        const OgrFeature& feature = kinds["hunt-bearing"][i];
        const exporting::HuntBearing& bearing = record.hunt.bearings[i];
        EXPECT_EQ(feature.fields.at("call"), bearing.station);
        // GDAL reads the ISO 8601 time as a date and time in UTC (milliseconds shown when not 0).
        const std::string millis = bearing.time.substr(20, 3);
        EXPECT_EQ(feature.fields.at("time"), bearing.time.substr(0, 4) + "/" + bearing.time.substr(5, 2) + "/" +
                                                 bearing.time.substr(8, 2) + " " + bearing.time.substr(11, 8) +
                                                 (millis == "000" ? "" : "." + millis) + "+00")
            << bearing.time;
        EXPECT_EQ(std::stod(feature.fields.at("bearing_deg")), bearing.bearing);
        EXPECT_EQ(std::stod(feature.fields.at("sigma_deg")), bearing.sigma);
        EXPECT_EQ(feature.fields.at("source"), bearing.source);
        EXPECT_EQ(feature.fields.at("motion"), bearing.mobile ? "mobile" : "fixed");
        EXPECT_EQ(feature.fields.at("verdict"), bearing.verdict);
        EXPECT_THAT(feature.geometry, StartsWith("LINESTRING ("));
        rejected += feature.fields.at("verdict") == "rejected" ? 1 : 0;
    }
    EXPECT_EQ(rejected, 1) << "the reflection";
    EXPECT_THAT(kinds["hunt-estimate"][0].geometry, StartsWith("POINT (11.5"));
    EXPECT_EQ(kinds["hunt-estimate"][0].fields.at("rejected"), "1");
    EXPECT_NEAR(std::stod(kinds["hunt-ellipse"][0].fields.at("semi_major_m")), record.hunt.estimate->semiMajor, 1e-9);
    EXPECT_THAT(kinds["hunt-ellipse"][0].geometry, StartsWith("POLYGON (("));
}

TEST(HuntExport, KmlReadBackHasAFolderOfBearingsAndOneOfTheEstimate)
{
    const exporting::PlotRecord record = HuntAlone();
    const OgrReport report = ExportedAndReadBack(record, "hunt.kml");
    ASSERT_EQ(report.exitCode, 0) << report.output;
    ASSERT_EQ(report.layers.size(), 2u) << report.output;
    EXPECT_EQ(report.layers[0].name, "Hunt bearings");
    EXPECT_EQ(report.layers[0].features.size(), record.hunt.bearings.size());
    EXPECT_EQ(report.layers[1].name, "Hunt estimate");
    ASSERT_EQ(report.layers[1].features.size(), 2u);
    const OgrFeature& reflected = *std::find_if(
        report.layers[0].features.begin(), report.layers[0].features.end(),
        [](const OgrFeature& feature) { return feature.fields.count("verdict") && feature.fields.at("verdict") == "rejected"; });
    EXPECT_EQ(reflected.fields.at("Name"), "PA3DFC");
    EXPECT_EQ(reflected.fields.at("motion"), "mobile");
    EXPECT_EQ(reflected.fields.at("time"), "2026-12-17T14:15:00.000Z");
    EXPECT_THAT(reflected.fields.at("description"), HasSubstr(", rejected"));
    EXPECT_THAT(report.layers[1].features[0].geometry, StartsWith("POINT ("));
    EXPECT_THAT(report.layers[1].features[1].geometry, StartsWith("POLYGON (("));
    EXPECT_THAT(report.layers[1].features[0].fields.at("description"), HasSubstr("bearings from 3 stations, 1 rejected"));
}

} // namespace
} // namespace tarvio
