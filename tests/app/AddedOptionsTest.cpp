// Section OPTIONS, the options added beside the classic ones: its table's keys are read with
// their defaults created after section SETUP, and written back with the options the menu changes.
#include "app/form/AddedOptions.h"
#include "app/form/OptionMenu.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "settings/SetupSettings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <variant>

namespace tarvio {
namespace {

/// Section SETUP as a user may have it: writing section OPTIONS must leave it as it is.
constexpr const char* kSetup = "[SETUP]\r\nCallSign1=DL1ABC\r\n; home\r\nLEFT=120\r\n";

/// The lines of section OPTIONS from its table: each key with the value of its row (CRLF).
template <typename ValueOf> std::string OptionsLines(ValueOf valueOf)
{
    std::string lines;
    for (const AddedOption& option : AddedOptions())
        if (const auto value = valueOf(option))
            lines += std::string(option.key) + "=" + *value + "\r\n";
    return lines;
}

class AddedOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }

    /// Reads section OPTIONS of the file as start-up does, writing what it created.
    settings::SectionTexts Load(Options& options) const
    {
        settings::SettingsFile file = settings::SettingsFile::Read(path);
        settings::SectionTexts texts = ReadAddedOptionsCreatingDefaults(file, options, folder.Path().string());
        file.WriteCreatedDefaults();
        return texts;
    }

    test::TempFolder folder;
    std::string path = folder.File("t.ini");
};

TEST_F(AddedOptionsTest, FirstStartAddsSectionOptionsWithItsDefaultsAfterSetup)
{
    settings::SetupSettings(path).LoadCreatingDefaults({28800, 16200, 6135, 3905});
    const std::string setup = test::TempFolder::Read(path);
    ASSERT_EQ(std::count(setup.begin(), setup.end(), '='), 9);
    Options options;
    options.blnBestEstimate = true; // what was there before is replaced by what the file says
    const settings::SectionTexts texts = Load(options);
    EXPECT_FALSE(options.blnPlotOnNewData);
    EXPECT_FALSE(options.blnBestEstimate);
    EXPECT_EQ(options.strExportFile, "");
    EXPECT_EQ(texts.Text("ExportFile"), "");
    EXPECT_EQ(test::TempFolder::Read(path),
              setup + "[OPTIONS]\r\n" + OptionsLines([](const AddedOption& option) {
                  return std::optional<std::string>(option.defaultValue);
              }))
        << "section SETUP keeps its nine keys as they were; OPTIONS follows, every key with its default";
    EXPECT_NE(test::TempFolder::Read(path).find("PlotOnNewData=FALSE\r\nBestEstimate=FALSE\r\n"), std::string::npos);
}

TEST_F(AddedOptionsTest, StoredValuesAreRead)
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
        Options options;
        const settings::SectionTexts texts = Load(options);
        EXPECT_EQ(options.blnPlotOnNewData, c.plotOnNewData) << c.guards;
        EXPECT_EQ(options.blnBestEstimate, c.bestEstimate) << c.guards;
        EXPECT_EQ(texts.Text("ExportFile"), c.exportFile) << c.guards;
    }
}

TEST_F(AddedOptionsTest, TheHuntsWindowIsAWholeNumberOfMinutesAndItsFilterATextAsItStands)
{
    const struct {
        const char* minutes;
        int read;
        const char* guards;
    } cases[] = {
        {"45", 45, "a whole number"},
        {" 1440 ", 1440, "the largest, blanks around it"},
        {"1", 1, "the smallest"},
        {"0", 30, "below the range: the default"},
        {"1441", 30, "beyond it"},
        {"12.5", 30, "no whole number"},
        {"", 30, "empty"},
        {"abc", 30, "no number"},
    };
    for (const auto& c : cases) {
        folder.Write("t.ini", std::string("[OPTIONS]\nHuntMinutes=") + c.minutes + "\nHuntStations=pa3dfc, PA3DFA\n");
        Options options;
        Load(options);
        EXPECT_EQ(options.intHuntMinutes, c.read) << c.guards;
        EXPECT_EQ(options.strHuntStations, "pa3dfc, PA3DFA") << "as it stands";
    }
    Options options;
    options.intHuntMinutes = 90;
    options.strHuntStations = "PA3DFA,PA3DFC";
    const settings::IniSection section = AddedOptionsSection(options, {});
    std::map<std::string, std::string> written;
    for (const settings::IniEntry& entry : section.entries)
        written[entry.key] = entry.value;
    EXPECT_EQ(written["HuntMinutes"], "90") << "written from the options (the hunt window sets them)";
    EXPECT_EQ(written["HuntStations"], "PA3DFA,PA3DFC");
}

TEST_F(AddedOptionsTest, APathIsTakenFromTheProgramsFolderAndAnAbsoluteOneAsItStands)
{
    folder.Write("t.ini", "[OPTIONS]\nExportFile=hunt/live.kml\n");
    Options options;
    Load(options);
    EXPECT_EQ(options.strExportFile, folder.Path().string() + "/hunt/live.kml");
    folder.Write("t.ini", "[OPTIONS]\nExportFile=/srv/live.kml\n");
    Load(options);
    EXPECT_EQ(options.strExportFile, "/srv/live.kml");
}

TEST_F(AddedOptionsTest, ItsSectionWritesItsKeysAndLeavesSetupAsItIs)
{
    folder.Write("t.ini", std::string(kSetup) + "[OPTIONS]\r\n; comment\r\nExportFile=old.kml\r\nOther=1\r\n");
    Options options;
    options.blnPlotOnNewData = true;
    options.blnBestEstimate = true;
    options.strExportFile = "/an/absolute/path/that/is/never/written.kml";
    settings::SectionTexts asRead;
    asRead.Add("ExportFile", "live.geojson");
    std::error_code error;
    ASSERT_TRUE(settings::WriteIniSections(path, {AddedOptionsSection(options, asRead)}, error));
    // The options not in the file follow its last key, in the table's order: every one but the path.
    EXPECT_EQ(test::TempFolder::Read(path),
              std::string(kSetup) + "[OPTIONS]\r\n; comment\r\nExportFile=live.geojson\r\nOther=1\r\n" +
                  OptionsLines([&options](const AddedOption& option) {
                      return option.type != settings::ValueType::Path
                                 ? std::optional<std::string>(OptionText(option, options))
                                 : std::nullopt;
                  }))
        << "the path as it was read, the other options from the options";
    EXPECT_NE(test::TempFolder::Read(path).find("PlotOnNewData=TRUE\r\nBestEstimate=TRUE\r\n"), std::string::npos);
    Options read;
    const settings::SectionTexts texts = Load(read);
    EXPECT_TRUE(read.blnPlotOnNewData);
    EXPECT_TRUE(read.blnBestEstimate);
    EXPECT_EQ(texts.Text("ExportFile"), "live.geojson");
}

TEST(AddedOptionMenu, EachItemOfTheTableTogglesItsOptionAndTellsTheWindow)
{
    Options options;
    OptionMenu menu(options);
    int changes = 0;
    menu.SetChanged([&changes] { ++changes; });
    int items = 0;
    for (const AddedOption& option : AddedOptions()) {
        if (option.menuText == nullptr)
            continue;
        ++items;
        ASSERT_NE(option.objectName, nullptr) << option.key;
        EXPECT_FALSE(menu.Checked(option)) << option.key << ": off by default, as its default says";
        EXPECT_EQ(option.defaultValue, "FALSE") << option.key;
        menu.Toggle(option);
        EXPECT_TRUE(menu.Checked(option)) << option.key;
        EXPECT_TRUE(IsOn(option, options)) << option.key << ": the check mark is the option";
        menu.Toggle(option);
        EXPECT_FALSE(IsOn(option, options)) << option.key;
    }
    EXPECT_GE(items, 2) << "Plot when new bearings arrive, Best estimate";
    EXPECT_EQ(changes, 2 * items);
    EXPECT_FALSE(options.blnPlotOnNewData);
    EXPECT_FALSE(options.blnBestEstimate);
}

} // namespace
} // namespace tarvio
