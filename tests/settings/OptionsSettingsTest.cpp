#include "settings/IniFile.h"
#include "settings/OptionsSettings.h"
#include "settings/SetupSettings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvio::settings {
namespace {

/// Section SETUP as a user may have it: Save of section OPTIONS must leave it as it is.
constexpr const char* kSetup = "[SETUP]\r\nCallSign1=DL1ABC\r\n; home\r\nLEFT=120\r\n";

class OptionsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }

    test::TempFolder folder;
    std::string path = folder.File("t.ini");
};

TEST_F(OptionsSettingsTest, FirstStartAddsSectionOptionsWithItsDefaultsAfterSetup)
{
    SetupSettings(path).Load({28800, 16200, 6135, 3905});
    const std::string setup = test::TempFolder::Read(path);
    ASSERT_EQ(std::count(setup.begin(), setup.end(), '='), 9);
    const OptionsSettings::Values values = OptionsSettings(path).Load();
    EXPECT_FALSE(values.plotOnNewData);
    EXPECT_FALSE(values.bestEstimate);
    EXPECT_EQ(values.exportFile, "");
    EXPECT_EQ(test::TempFolder::Read(path), setup + "[OPTIONS]\r\n"
                                                    "PlotOnNewData=FALSE\r\n"
                                                    "BestEstimate=FALSE\r\n"
                                                    "ExportFile=\r\n")
        << "section SETUP keeps its nine keys as they were";
}

TEST_F(OptionsSettingsTest, StoredValuesAreRead)
{
    const struct {
        const char* file;
        bool plotOnNewData;
        bool bestEstimate;
        const char* exportFile;
        const char* guards;
    } cases[] = {
        {"[options]\nbestestimate=yes\nExportFile=hunt/live.kml\nplotonnewdata=On\n", true, true, "hunt/live.kml",
         "names in any letter case, true words, a relative path as written"},
        {"[OPTIONS]\nBestEstimate=0\nExportFile=\" /srv/a b.geojson \"\nPlotOnNewData=enabled\n", false, false,
         " /srv/a b.geojson ", "false words and a word that is not a true word; quotes keep the blanks"},
        {"[SETUP]\nBestEstimate=TRUE\nExportFile=x.kml\nPlotOnNewData=1\n", false, false, "",
         "keys of another section do not count"},
    };
    for (const auto& c : cases) {
        folder.Write("t.ini", c.file);
        const OptionsSettings::Values values = OptionsSettings(path).Load();
        EXPECT_EQ(values.plotOnNewData, c.plotOnNewData) << c.guards;
        EXPECT_EQ(values.bestEstimate, c.bestEstimate) << c.guards;
        EXPECT_EQ(values.exportFile, c.exportFile) << c.guards;
    }
}

TEST_F(OptionsSettingsTest, ItsSectionWritesItsKeysAndLeavesSetupAsItIs)
{
    folder.Write("t.ini", std::string(kSetup) + "[OPTIONS]\r\n; comment\r\nExportFile=old.kml\r\nOther=1\r\n");
    std::error_code error;
    ASSERT_TRUE(WriteIniSections(
        path, {OptionsSettings::Section({.plotOnNewData = true, .bestEstimate = true, .exportFile = "live.geojson"})},
        error));
    EXPECT_EQ(test::TempFolder::Read(path), std::string(kSetup) + "[OPTIONS]\r\n"
                                                                   "; comment\r\n"
                                                                   "ExportFile=live.geojson\r\n"
                                                                   "Other=1\r\n"
                                                                   "PlotOnNewData=TRUE\r\n"
                                                                   "BestEstimate=TRUE\r\n");
    const OptionsSettings::Values values = OptionsSettings(path).Load();
    EXPECT_TRUE(values.plotOnNewData);
    EXPECT_TRUE(values.bestEstimate);
    EXPECT_EQ(values.exportFile, "live.geojson");
}

} // namespace
} // namespace tarvio::settings
