#include "app/version/ExeVersion.h"
#include "tools/pe/PeImageWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvio {
namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string ImageText(std::optional<FileVersion> version, bool pe32Plus = false, bool resources = true)
{
    PeImageWriter::Options options;
    options.fileVersion = version;
    options.pe32Plus = pe32Plus;
    options.resources = resources;
    return AsText(PeImageWriter::Build(options).bytes);
}

TEST(VersionText, IsFirstDotSecondThenFourth)
{
    const struct {
        FileVersion version;
        const char* text;
        const char* guards;
    } cases[] = {
        {{1, 5, 0, 5}, "1.55", "the lowest accepted host"},
        {{1, 6, 0, 9}, "1.69", "the highest accepted host"},
        {{1, 5, 3, 7}, "1.57", "the third number plays no part"},
        {{1, 5, 7, 5}, "1.55", "the third number never changes the text"},
        {{1, 6, 9, 0}, "1.60", "a fourth number 0 still gives its digit"},
        {{1, 5, 0, 10}, "1.510", "a fourth number of several digits is appended whole"},
        {{1, 6, 0, 123}, "1.6123", "three digits appended"},
        {{1, 10, 0, 0}, "1.100", "a second number of two digits"},
        {{2, 0, 0, 0}, "2.00", "a second number 0 gives its digit"},
        {{0, 0, 0, 0}, "0.00", "all zero"},
        {{1, 5, 0, 65535}, "1.565535", "numbers are unsigned"},
        {{65535, 65535, 65535, 65535}, "65535.6553565535", "every number at its largest"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionText(c.version), c.text) << c.guards;
}

class ExeVersionFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }
    test::TempFolder folder;
};

TEST_F(ExeVersionFileTest, ReadsTheFileVersionOfPe32AndPe32PlusImages)
{
    const struct {
        FileVersion version;
        const char* text;
    } cases[] = {
        {{1, 5, 0, 5}, "1.55"},   {{1, 6, 0, 9}, "1.69"},   {{1, 5, 3, 7}, "1.57"}, {{1, 6, 9, 0}, "1.60"},
        {{1, 5, 0, 4}, "1.54"},   {{1, 7, 0, 0}, "1.70"},   {{1, 5, 0, 10}, "1.510"}, {{1, 6, 0, 95}, "1.695"},
        {{1, 10, 0, 0}, "1.100"}, {{2, 0, 0, 0}, "2.00"},   {{1, 5, 0, 65535}, "1.565535"},
    };
    for (const bool plus : {false, true}) {
        for (const auto& c : cases) {
            const std::string path = folder.Write("uiview32.exe", ImageText(c.version, plus));
            EXPECT_EQ(ExeVersionText(path), c.text) << (plus ? "PE32+ " : "PE32 ") << c.text;
        }
    }
}

TEST_F(ExeVersionFileTest, AnythingWithoutAVersionGivesTheFailureText)
{
    const std::string failure = "Unable to locate EXE file";
    EXPECT_EQ(ExeVersionText(folder.File("missing.exe")), failure) << "no such file";
    EXPECT_EQ(ExeVersionText(folder.Path().string()), failure) << "a folder";
    EXPECT_EQ(ExeVersionText(folder.Write("empty.exe", "")), failure) << "an empty file";
    EXPECT_EQ(ExeVersionText(folder.Write("text.exe", "MZ is how this text starts, but it is text.\r\n")), failure)
        << "a text file";
    EXPECT_EQ(ExeVersionText(folder.Write("a.exe", ImageText(std::nullopt))), failure)
        << "resources, but none of type 16";
    EXPECT_EQ(ExeVersionText(folder.Write("b.exe", ImageText(std::nullopt, true, false))), failure)
        << "no resources at all";
    EXPECT_EQ(ExeVersionText(""), failure) << "an empty path";
}

TEST(ExeVersionOtherToolchain, ReadsTheFirstNameAndLanguageOfLinkedExecutables)
{
    // Built by clang and lld-link (see tests/data/exe/README.md): a named resource type before the
    // numbered ones, a named version entry before the numbered one, two languages under it, and
    // a full version block with string and translation tables.
    const std::filesystem::path data = std::filesystem::path(TARVIO_TEST_DATA) / "exe";
    EXPECT_EQ(ExeVersionText((data / "probe-pe32.exe").string()), "1.57") << "PE32";
    EXPECT_EQ(ExeVersionText((data / "probe-pe32plus.exe").string()), "1.57") << "PE32+";
}

TEST(ExeVersionRunFolder, TheHostsVersionMarkerReadsAsAnAcceptedVersion)
{
    const std::filesystem::path marker = std::filesystem::path(TARVIO_RUN_DIR) / "uiview32.exe";
    ASSERT_TRUE(std::filesystem::exists(marker)) << "the build writes the marker into the run folder";
    EXPECT_EQ(ExeVersionText(marker.string()), "1.69");
}

} // namespace
} // namespace tarvio
