// Section OPTIONS: created with its default beside section SETUP, which keeps its nine keys.
#include "settings/OptionsSettings.h"
#include "settings/SetupSettings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tarvio::settings {
namespace {

TEST(OptionsSettings, ASectionOfItsOwnCreatedWithItsDefaultAndWrittenBack)
{
    test::TempFolder folder;
    const std::string path = folder.File("t.ini");
    SetupSettings(path).Load({28800, 16200, 6135, 3905});
    EXPECT_FALSE(OptionsSettings(path).Load().plotOnNewData);
    const std::string created = test::TempFolder::Read(path);
    EXPECT_EQ(created.substr(created.find("CallSign3=")), "CallSign3=NOCALL3\r\n[OPTIONS]\r\nPlotOnNewData=FALSE\r\n")
        << "after the last key of section SETUP";

    OptionsSettings(path).Save({true});
    EXPECT_TRUE(OptionsSettings(path).Load().plotOnNewData);
    // The true words, as everywhere in the settings file.
    for (const char* word : {"on", "Yes", "1"}) {
        folder.Write("t.ini", std::string("[OPTIONS]\r\nPlotOnNewData=") + word + "\r\n");
        EXPECT_TRUE(OptionsSettings(path).Load().plotOnNewData) << word;
    }
    folder.Write("t.ini", "[OPTIONS]\r\nPlotOnNewData=enabled\r\n");
    EXPECT_FALSE(OptionsSettings(path).Load().plotOnNewData);
}

} // namespace
} // namespace tarvio::settings
