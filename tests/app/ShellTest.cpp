// The application shell without a window: paths, twips, the host version gate, the About text,
// the Options menu, the call-sign key rule, the station-list file and the window's layout table.
#include "app/form/AboutText.h"
#include "app/form/CallSignKeyRule.h"
#include "app/startup/HostVersionGate.h"
#include "app/form/MainWindowLayout.h"
#include "app/form/OptionMenu.h"
#include "app/startup/ProgramPaths.h"
#include "app/startup/StationListFile.h"
#include "app/startup/Title.h"
#include "common/Twips.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>

namespace tarvio {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(ProgramPathsTest, FilesBesideTheExecutableWithTheirLetterCase)
{
    // The folder and the base name are joined with one separator; the extensions keep their mixed
    // case (INI, LST and HLP in capitals, html in small letters), and the host executable is
    // always uiview32.exe, whatever the base name.
    const ProgramPaths paths = MakeProgramPaths("/opt/uiview", "tarvio");
    EXPECT_EQ(paths.strIniFile, "/opt/uiview/tarvio.INI");
    EXPECT_EQ(paths.strLstFile, "/opt/uiview/tarvio.LST");
    EXPECT_EQ(paths.strHelpFile, "/opt/uiview/tarvio.HLP");
    EXPECT_EQ(paths.strHelpPage, "/opt/uiview/tarvio.html");
    EXPECT_EQ(paths.hostExecutable, "/opt/uiview/uiview32.exe");
}

TEST(ProgramPathsTest, TheRootFolderGivesTwoSeparators)
{
    // The root is the one folder that ends in its separator; the joined path keeps both.
    EXPECT_EQ(MakeProgramPaths("/", "tarvio").strIniFile, "//tarvio.INI");
}

TEST(TwipsTest, FifteenTwipsPerPixelAtNinetySixDotsPerInch)
{
    // A twip is 1/1440 inch, so twips per pixel is 1440 divided by the dots per inch: 1440 / 96 =
    // 15 and 1440 / 144 = 10.
    EXPECT_DOUBLE_EQ(TwipsPerPixel(96), 15);
    EXPECT_DOUBLE_EQ(TwipsPerPixel(144), 10); // a screen scaled by 1.5
    // 402 pixels times 15 gives 6030 twips, and the reverse call below turns 6030 back into 402,
    // so whole multiples of 15 survive the round trip exactly.
    EXPECT_DOUBLE_EQ(PixelsToTwips(402, 96), 6030);
    EXPECT_DOUBLE_EQ(PixelsToTwips(-3, 96), -45); // left of the primary screen
    EXPECT_EQ(TwipsToPixels(6030, 96), 402);
    // 3135 / 15 = 209 and 285 / 15 = 19 exactly; a negative count divides the same way, -45 / 15 =
    // -3.
    EXPECT_EQ(TwipsToPixels(3135, 96), 209);
    EXPECT_EQ(TwipsToPixels(285, 96), 19);
    EXPECT_EQ(TwipsToPixels(-45, 96), -3);
    EXPECT_EQ(TwipsToPixels(22, 96), 1); // 1.47 pixels: the nearest whole pixel
}

TEST(HostVersionGateTest, ComparesAsTextsBetweenTheTwoLimits)
{
    // Each case carries the reason it exists, which is streamed after a failed expectation so that
    // the failing row names what it guards.
    struct Case {
        const char* version;
        bool accepted;
        const char* guards;
    };
    const Case cases[] = {
        {"1.55", true, "the lower limit is included"},
        {"1.60", true, "inside the range"},
        {"1.69", true, "the upper limit is included"},
        {"1.6", true, "text order: 1.6 sorts between 1.55 and 1.69"},
        {"1.57", true, "the third number plays no part"},
        {"1.54", false, "just below the range"},
        {"1.7", false, "text order: 1.7 sorts after 1.69"},
        {"1.70", false, "just above the range"},
        {"2.00", false, "a later major version"},
        {"1.510", false, "a four-digit fourth number sorts before 1.55"},
        {"1.695", false, "1.695 sorts after 1.69"},
        {"1.100", false, "a two-digit minor version sorts before 1.55"},
        {"Unable to locate EXE file", false, "a missing host executable"},
        {"", false, "an empty text sorts first"},
    };
    // "1.6" is accepted and "1.7" is refused because "1.6" sorts before "1.69" and "1.7" after it
    // as text; read as numbers, 1.510 and 1.100 would fall inside the range, yet both are refused.
    for (const Case& c : cases)
        EXPECT_EQ(HostVersionAccepted(c.version), c.accepted) << c.version << ": " << c.guards;
}

TEST(HostVersionGateTest, MessageNamesTheVersionAndBothLimits)
{
    // The version text is put between the parentheses unchanged, even when it is not a number, and
    // both limits are written out in full.
    EXPECT_EQ(HostVersionMessage("1.70"), "Your current version of uiview32 (1.70) is invalid for this add-on, "
                                          "minimum version 1.55, maximum version 1.69 is required");
    EXPECT_EQ(HostVersionMessage("Unable to locate EXE file"),
              "Your current version of uiview32 (Unable to locate EXE file) is invalid for this add-on, minimum "
              "version 1.55, maximum version 1.69 is required");
}

TEST(TitleTest, NamesTheProgramAndItsVersion)
{
    // "Tarvio" and "V" are joined with no separator, and the numbers are written without padding:
    // 10.0.12 keeps its zero and its two-digit numbers.
    EXPECT_EQ(MakeTitle(1, 3, 7), "UI-View32 add-on TarvioV1.3.7");
    EXPECT_EQ(MakeTitle(10, 0, 12), "UI-View32 add-on TarvioV10.0.12") << "numbers of several digits, a zero";
    // The TARVIO_VERSION_* values come from the build, so ProgramTitle must agree with MakeTitle
    // for the build's own numbers.
    EXPECT_EQ(ProgramTitle(), MakeTitle(TARVIO_VERSION_MAJOR, TARVIO_VERSION_MINOR, TARVIO_VERSION_PATCH))
        << "the build's own version";
}

TEST(AboutTextTest, TitleThenContactAndVersionRangeWithoutTrailingBreak)
{
    // The title and the contact line are joined by CRLF, and the text ends with no CRLF after the
    // version range.
    const std::string text = AboutText("UI-View32 add-on TarvioV1.3.7");
    EXPECT_EQ(text, "UI-View32 add-on TarvioV1.3.7\r\nby tarvio-dev@lists.tarvio.org for UI-View32 versions between "
                    "1.55 and 1.69");
    // rfind(x, 0) == 0 tests for a prefix: the About text of the real title begins with that title
    // and a CRLF.
    EXPECT_EQ(AboutText(ProgramTitle()).rfind(ProgramTitle() + "\r\n", 0), 0u);
}

TEST(OptionMenuTest, BeforeTheSettingsOnlyLineThicknessOneIsChecked)
{
    // With a fresh Options only thickness item 1 is checked; ignore-distance item 0 stands for no
    // item checked, since the items are 1 to 6.
    Options options;
    const OptionMenu menu(options);
    EXPECT_TRUE(menu.LineThicknessChecked(1));
    for (int index = 2; index <= 4; ++index)
        EXPECT_FALSE(menu.LineThicknessChecked(index));
    EXPECT_EQ(menu.CheckedIgnoreDistanceItem(), 0);
    EXPECT_FALSE(menu.ReplotChecked());
}

TEST(OptionMenuTest, IgnoreDistanceSelectionChecksOneItemAndSetsMetres)
{
    // Item n gives metres[n - 1]: item 1 is 1 km and item 6 is 200 km. The menu writes into the
    // Options it was built on, so the test reads the value there.
    const double metres[] = {1000, 5000, 10000, 50000, 100000, 200000};
    for (int index = 1; index <= 6; ++index) {
        Options options;
        OptionMenu menu(options);
        menu.SelectIgnoreDistance(3); // a different item first, which the selection must clear
        menu.SelectIgnoreDistance(index);
        EXPECT_DOUBLE_EQ(options.dblIgnoreDistance, metres[index - 1]) << "item " << index;
        // All six marks are checked, so only the chosen item may be marked and every other one
        // must be cleared.
        for (int other = 1; other <= 6; ++other)
            EXPECT_EQ(menu.IgnoreDistanceChecked(other), other == index) << "item " << index << ", mark " << other;
        EXPECT_EQ(menu.CheckedIgnoreDistanceItem(), index);
    }
}

TEST(OptionMenuTest, FiftyKilometresChosenTwiceStaysChosen)
{
    Options options;
    OptionMenu menu(options);
    // Choosing the same item again must not toggle it off: item 4 stays checked and the distance
    // stays 50000 metres.
    menu.SelectIgnoreDistance(4);
    menu.SelectIgnoreDistance(4);
    EXPECT_DOUBLE_EQ(options.dblIgnoreDistance, 50000);
    EXPECT_EQ(menu.CheckedIgnoreDistanceItem(), 4);
    EXPECT_TRUE(menu.IgnoreDistanceChecked(4));
}

TEST(OptionMenuTest, LineThicknessSelectionChecksOneItemAndSetsThickness)
{
    Options options;
    OptionMenu menu(options);
    // The index given becomes intLineThickness as it is, and each new choice clears the mark of
    // the one before.
    menu.SelectLineThickness(3);
    EXPECT_EQ(options.intLineThickness, 3);
    EXPECT_FALSE(menu.LineThicknessChecked(1));
    EXPECT_TRUE(menu.LineThicknessChecked(3));
    menu.SelectLineThickness(4);
    EXPECT_EQ(options.intLineThickness, 4);
    EXPECT_FALSE(menu.LineThicknessChecked(3));
}

TEST(OptionMenuTest, AnIndexOutsideTheGroupChangesNothing)
{
    Options options;
    OptionMenu menu(options);
    // The valid choices come first so that the rejected ones can be seen to leave them alone:
    // thickness has items 1 to 4 and distance items 1 to 6, so 0, 5, 7 and -1 all fall outside.
    menu.SelectLineThickness(2);
    menu.SelectIgnoreDistance(2);
    menu.SelectLineThickness(0);
    menu.SelectLineThickness(5);
    menu.SelectIgnoreDistance(7);
    menu.SelectIgnoreDistance(-1);
    EXPECT_EQ(options.intLineThickness, 2);
    // 5000 metres is item 2's distance, still in place after the rejected indexes.
    EXPECT_DOUBLE_EQ(options.dblIgnoreDistance, 5000);
    EXPECT_TRUE(menu.LineThicknessChecked(2));
    EXPECT_EQ(menu.CheckedIgnoreDistanceItem(), 2);
}

TEST(OptionMenuTest, ReplotToggleKeepsCheckMarkAndOptionTogether)
{
    Options options;
    OptionMenu menu(options);
    // ToggleReplot flips the check mark and blnReplot together; SetReplot sets both to the value
    // given instead of flipping them.
    menu.ToggleReplot();
    EXPECT_TRUE(menu.ReplotChecked());
    EXPECT_TRUE(options.blnReplot);
    menu.ToggleReplot();
    EXPECT_FALSE(menu.ReplotChecked());
    EXPECT_FALSE(options.blnReplot);
    menu.SetReplot(true);
    EXPECT_TRUE(menu.ReplotChecked());
    EXPECT_TRUE(options.blnReplot);
}

TEST(OptionMenuTest, CaptionUpToItsFirstBlankGivesTheDistance)
{
    // The text before the first blank is read as kilometres and multiplied by 1000: "200" gives
    // 200000 and "2.5" gives 2500.
    EXPECT_DOUBLE_EQ(IgnoreDistanceOfCaption("200 km"), 200000);
    EXPECT_DOUBLE_EQ(IgnoreDistanceOfCaption("1 km"), 1000);
    EXPECT_DOUBLE_EQ(IgnoreDistanceOfCaption("2.5 km"), 2500); // the decimal point, whatever the locale
    EXPECT_DOUBLE_EQ(IgnoreDistanceOfCaption("200km"), 0);     // no blank: the caption counts as empty
}

TEST(CallSignKeyRuleTest, KeysTable)
{
    // typed is the code going in; inserted is what the call leaves in the key afterwards, which is
    // 0 for every refused key.
    struct Case {
        char16_t typed;
        CallSignKey outcome;
        char16_t inserted;
        const char* guards;
    };
    const Case cases[] = {
        {u'q', CallSignKey::Insert, u'Q', "a small letter becomes its capital"},
        {u'Q', CallSignKey::Insert, u'Q', "capitals pass"},
        {u'a', CallSignKey::Insert, u'A', "the first letter"},
        {u'z', CallSignKey::Insert, u'Z', "the last letter"},
        {u'0', CallSignKey::Insert, u'0', "the first digit"},
        {u'7', CallSignKey::Insert, u'7', "digits pass unchanged"},
        {u'9', CallSignKey::Insert, u'9', "the last digit"},
        {u'-', CallSignKey::Insert, u'-', "the hyphen of an SSID"},
        {u'.', CallSignKey::Insert, u'.', "the full stop"},
        {8, CallSignKey::Insert, 8, "Backspace"},
        {13, CallSignKey::Plot, 13, "Enter plots and keeps its code"},
        {u' ', CallSignKey::Refuse, 0, "a blank"},
        {u'/', CallSignKey::Refuse, 0, "a slash (portable call-signs)"},
        {u'*', CallSignKey::Refuse, 0, "an asterisk"},
        {u'_', CallSignKey::Refuse, 0, "an underscore"},
        {u'@', CallSignKey::Refuse, 0, "the character just below A"},
        {u'[', CallSignKey::Refuse, 0, "the character just above Z"},
        {u',', CallSignKey::Refuse, 0, "the character just below the hyphen"},
        {u'/', CallSignKey::Refuse, 0, "the character just above the full stop"},
        {u':', CallSignKey::Refuse, 0, "the character just above 9"},
        {u'\u00e9', CallSignKey::Refuse, 0, "e acute: its capital lies outside A to Z"},
        {u'\u00df', CallSignKey::Refuse, 0, "sharp s has no single capital"},
        {3, CallSignKey::Refuse, 0, "Ctrl+C"},
        {22, CallSignKey::Refuse, 0, "Ctrl+V"},
        {24, CallSignKey::Refuse, 0, "Ctrl+X"},
        {9, CallSignKey::Refuse, 0, "a typed tab character"},
        {10, CallSignKey::Refuse, 0, "a line feed is no Enter"},
        {127, CallSignKey::Refuse, 0, "the delete character of Ctrl+Backspace"},
        {u'\u0131', CallSignKey::Insert, u'I', "dotless i: its capital is the plain I"},
        {0xFF21, CallSignKey::Refuse, 0, "a full-width A"},
        {0xD83D, CallSignKey::Refuse, 0, "half of a surrogate pair (a negative 16-bit code)"},
    };
    // The key is rewritten by the call, so each row checks both the returned outcome and the key
    // that is left.
    for (const Case& c : cases) {
        // 0xD83D becomes -10179 as a signed 16-bit value, so the last row shows that a negative
        // code is refused.
        std::int16_t key = static_cast<std::int16_t>(c.typed);
        EXPECT_EQ(CallSignKeyPress(key), c.outcome) << c.guards;
        EXPECT_EQ(key, static_cast<std::int16_t>(c.inserted)) << c.guards;
    }
}

TEST(CallSignKeyRuleTest, UpperKeyFollowsTheCaseRules)
{
    // UpperKey capitalises é to É, yet the key rule refuses é, and it inserts dotless i as I: the
    // A to Z range is checked on the capital, not on the key as typed.
    EXPECT_EQ(UpperKey(u'q'), u'Q');
    EXPECT_EQ(UpperKey(u'\u00e9'), static_cast<std::int16_t>(u'\u00c9'));
    EXPECT_EQ(UpperKey(u'7'), u'7');
    EXPECT_EQ(UpperKey(13), 13);
    // A lone surrogate half and a control code such as 13 come back unchanged.
    EXPECT_EQ(UpperKey(static_cast<std::int16_t>(0xD83D)), static_cast<std::int16_t>(0xD83D));
}

class StationListFileTest : public testing::Test {
protected:
    // Every test gets a fresh temporary folder, so tarvio.LST does not exist until a test writes
    // it.
    std::string Path() const { return dir_.filePath(QStringLiteral("tarvio.LST")).toStdString(); }
    void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }

    QTemporaryDir dir_;
};

TEST_F(StationListFileTest, CreatesAMissingFileEmpty)
{
    // An empty result means the list was emptied or silently left alone; any other result is a
    // message.
    EXPECT_EQ(ClearStationList(Path()), "");
    ASSERT_TRUE(fs::exists(Path()));
    EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(StationListFileTest, CutsAFileToLengthZero)
{
    Write("DL1ABC\r\nDL2XYZ\r\n");
    EXPECT_EQ(ClearStationList(Path()), "");
    EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(StationListFileTest, LeavesAReadOnlyFileAloneSilently)
{
    Write("DL1ABC\r\n");
    // With read permission only, the file must be neither emptied nor reported: its 8 bytes,
    // "DL1ABC\r\n", remain.
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(ClearStationList(Path()), "");
    EXPECT_EQ(fs::file_size(Path()), 8u);
}

TEST_F(StationListFileTest, WhatCannotBeEmptiedIsLeftAloneWithAMessage)
{
    QTemporaryDir elsewhere;
    const std::string outside = elsewhere.filePath(QStringLiteral("important.txt")).toStdString();
    std::ofstream(outside) << "keep me";
    const std::string fifo = dir_.filePath(QStringLiteral("fifo.LST")).toStdString();
    // Opening a named pipe for writing would wait until a reader appears, so this case shows that
    // the call does not block on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string link = dir_.filePath(QStringLiteral("link.LST")).toStdString();
    fs::create_symlink(outside, link);
    // A folder created at the list's own path makes the first case.
    fs::create_directory(Path());
    const struct {
        std::string path;
        const char* reason;
        const char* guards;
    } cases[] = {
        {Path(), "not a regular file", "a folder in its place"},
        {fifo, "not a regular file", "a FIFO: no wait for a reader"},
        {link, "symbolic link to a file in another folder", "a link elsewhere: nothing written outside"},
        {dir_.filePath(QStringLiteral("missing/tarvio.LST")).toStdString(), "No such file", "a missing folder"},
    };
    // Every message names the path followed by "could not be emptied: " and then a reason, which
    // the second expectation checks.
    for (const auto& c : cases) {
        const std::string message = ClearStationList(c.path);
        EXPECT_THAT(message, HasSubstr("The station list " + c.path + " could not be emptied: ")) << c.guards;
        EXPECT_THAT(message, HasSubstr(c.reason)) << c.guards;
    }
    // Nothing was replaced or created: the folder, the pipe and the link remain, the linked file
    // still holds its 7 bytes of "keep me", and the missing folder was not made.
    EXPECT_TRUE(fs::is_directory(Path()));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(outside), 7u);
    EXPECT_FALSE(fs::exists(dir_.filePath(QStringLiteral("missing")).toStdString()));
}

TEST(MainWindowLayoutTest, EveryControlInsideTheClientAreaWithAUniqueName)
{
    std::set<std::string> names;
    for (const ControlPlace& place : MainWindowControls()) {
        // insert(...).second is false for a name already seen, so each repeated name is reported.
        EXPECT_TRUE(names.insert(place.name).second) << place.name;
        EXPECT_GE(place.left, 0) << place.name;
        EXPECT_GE(place.top, 0) << place.name;
        // A control may reach the right or bottom edge of the client area but not pass it.
        EXPECT_LE(place.left + place.width, kMainClientWidth) << place.name;
        EXPECT_LE(place.top + place.height, kMainClientHeight) << place.name;
    }
    // 16 distinct names means the table holds exactly 16 controls.
    EXPECT_EQ(names.size(), 16u);
}

TEST(MainWindowLayoutTest, EveryTextOfThePlotCommandHasExactlyOneControl)
{
    // Rows: what a wrong role in the table would leave unbound, or bind twice.
    const struct {
        ControlRole role;
        int count;
        const char* guards;
    } rows[] = {
        {ControlRole::CallSign, 3, "the three call-sign boxes, index 0 to 2"},
        {ControlRole::Bearing, 3, "the three bearing boxes"},
        {ControlRole::Pair, 3, "the three intersection boxes"},
        {ControlRole::Solution, 1, "the fix"},
        {ControlRole::ObjectState, 1, "the object's state"},
        {ControlRole::StatusLog, 1, "the status log"},
    };
    for (const auto& row : rows) {
        std::set<int> indexes;
        int count = 0;
        for (const ControlPlace& place : MainWindowControls())
            if (place.role == row.role) {
                ++count;
                indexes.insert(place.index);
            }
        // A count, a count of distinct indexes and a largest index all equal to count - 1 together
        // mean the indexes run from 0 to count - 1, each once.
        EXPECT_EQ(count, row.count) << row.guards;
        EXPECT_EQ(static_cast<int>(indexes.size()), row.count) << row.guards << ": each index once";
        EXPECT_EQ(*indexes.rbegin(), row.count - 1) << row.guards;
    }
    // The pair boxes sit in the order (0, 1), (2, 0), (1, 2) from the top: their index is the
    // pair's, not their place.
    for (const ControlPlace& place : MainWindowControls())
        if (place.name == "TxtSol20") {
            EXPECT_EQ(place.role, ControlRole::Pair);
            EXPECT_EQ(place.index, 2);
        }
}

TEST(MainWindowLayoutTest, EachIntersectionBoxIsJoinedToTheRowsOfItsPair)
{
    // Rows 1 to 3 end at x = 3240 with their middles at y = 480, 840, 1200; an intersection box
    // starts at x = 3960 at the middle of its own row. The names say which box joins which rows.
    std::map<int, std::set<int>> rowsOfBox; // box row -> bearing rows joined to it
    // (y - 480) / 360 + 1 gives row 1 for 480, row 2 for 840 and row 3 for 1200.
    const auto rowOf = [](int y) { return (y - 480) / 360 + 1; };
    for (const LinePlace& line : MainWindowLines()) {
        EXPECT_EQ(line.x1, 3240) << line.name;
        EXPECT_EQ(line.x2, 3960) << line.name;
        // Each line runs from a bearing row at y1 to its box row at y2, so grouping by box row
        // collects the two bearing rows joined to each box.
        rowsOfBox[rowOf(line.y2)].insert(rowOf(line.y1));
    }
    EXPECT_THAT(rowsOfBox[1], ElementsAre(1, 2)); // TxtSol01: stations 0 and 1
    EXPECT_THAT(rowsOfBox[2], ElementsAre(1, 3)); // TxtSol20: stations 2 and 0
    EXPECT_THAT(rowsOfBox[3], ElementsAre(2, 3)); // TxtSol12: stations 1 and 2
}

} // namespace
} // namespace tarvio
