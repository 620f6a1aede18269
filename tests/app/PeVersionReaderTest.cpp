#include "tools/pe/PeImageWriter.h"
#include "app/version/PeVersionReader.h"

#include "MemoryByteSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tarvio {
namespace {

constexpr FileVersion kVersion{1, 6, 0, 9};

PeImageWriter::Image Build(bool pe32Plus = false, std::uint32_t codeBytes = 512)
{
    PeImageWriter::Options options;
    options.pe32Plus = pe32Plus;
    options.fileVersion = kVersion;
    options.codeBytes = codeBytes;
    return PeImageWriter::Build(options);
}

std::optional<FileVersion> ReadVersion(std::vector<std::uint8_t> bytes)
{
    test::MemoryByteSource source(std::move(bytes));
    const auto version = PeVersionReader(source).Read();
    EXPECT_EQ(source.readsOutside, 0) << "every read is checked against the file before it is made";
    return version;
}

void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::uint32_t at)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        value |= std::uint32_t{bytes.at(at + i)} << (8 * i);
    return value;
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(PeVersionReader, ReadsTheWritersImages)
{
    EXPECT_EQ(ReadVersion(Build(false).bytes), kVersion) << "PE32";
    EXPECT_EQ(ReadVersion(Build(true).bytes), kVersion) << "PE32+";
}

TEST(PeVersionReader, FailsForEveryCutBeforeTheEndOfTheFixedFileInformation)
{
    for (const bool plus : {false, true}) {
        const auto image = Build(plus);
        const std::uint32_t needed = image.layout.fixedFileInfo + 52;
        ASSERT_LE(needed, image.bytes.size());
        for (std::uint32_t length = 0; length < image.bytes.size(); ++length) {
            const std::vector<std::uint8_t> cut(image.bytes.begin(), image.bytes.begin() + length);
            const auto version = ReadVersion(cut);
            if (length < needed)
                EXPECT_EQ(version, std::nullopt) << "cut at " << length;
            else
                EXPECT_EQ(version, kVersion) << "cut at " << length << ", after every byte it needs";
        }
    }
}

TEST(PeVersionReader, ReadsOnlyThePiecesItNeeds)
{
    const auto image = Build(false, 4 * 1024 * 1024);
    test::MemoryByteSource source(image.bytes);
    EXPECT_EQ(PeVersionReader(source).Read(), kVersion);
    EXPECT_LT(source.bytesRead, 1024u) << "of " << image.bytes.size() << " bytes";
    EXPECT_LE(source.reads, 16);
}

struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&, const PeImageWriter::Layout&)> apply;
};

// Each damage below is the image's only fault, and the check that it names decides: a reader
// without that check would read the version (or read outside the file). The helpers build the
// damages that need more than one changed field to stay otherwise whole.

/// The optional header declared 4 bytes too short to hold the resource directory's size, with
/// the section table moved to where that size puts it: all else still reads right.
void ShortOptionalHeader(std::vector<std::uint8_t>& b, const PeImageWriter::Layout& l)
{
    const std::uint32_t end = l.resourceDirectory + 8 - l.optionalHeader; // past the resource entry
    const std::uint32_t shortSize = end - 4;
    const std::uint32_t tableBytes = 40u * (b.at(l.coffHeader + 2) | (b.at(l.coffHeader + 3) << 8));
    std::copy_n(b.begin() + l.sectionTable, tableBytes, b.begin() + l.optionalHeader + shortSize);
    Put16(b, l.coffHeader + 16, static_cast<std::uint16_t>(shortSize));
}

/// A second section header that maps the resource section's bytes once more, 2 GB above it:
/// there an offset from the resource root with the high bit set still finds the tree's bytes.
void MapTheResourcesAgainHigh(std::vector<std::uint8_t>& b, const PeImageWriter::Layout& l)
{
    const std::uint32_t count = b.at(l.coffHeader + 2) | (b.at(l.coffHeader + 3) << 8);
    const std::uint32_t alias = l.sectionTable + 40 * count;
    ASSERT_LE(alias + 40, l.resourceRoot) << "room for one more section header";
    std::copy_n(b.begin() + l.resourceSectionHeader, 40, b.begin() + alias);
    Put32(b, alias + 12, Get32(b, l.resourceSectionHeader + 12) + 0x80000000u);
    Put16(b, l.coffHeader + 2, static_cast<std::uint16_t>(count + 1));
}

TEST(PeVersionReader, RejectsDamagedImages)
{
    const std::uint32_t high = 0x80000000u;
    const Damage damages[] = {
        {"no MZ", [](auto& b, auto&) { b[1] = 'X'; }},
        {"PE signature pointer past the end", [](auto& b, auto&) { Put32(b, 0x3C, 0xFFFFFFF0u); }},
        {"PE signature pointer into the middle", [](auto& b, auto&) { Put32(b, 0x3C, 0x10); }},
        {"wrong PE signature", [](auto& b, auto& l) { b[l.peSignature + 2] = 'X'; }},
        {"unknown optional header magic (ROM image)", [](auto& b, auto& l) { Put16(b, l.optionalHeader, 0x107); }},
        {"optional header too short for the resource directory's size", ShortOptionalHeader},
        {"only two data directories", [](auto& b, auto& l) { Put32(b, l.resourceDirectory - 20, 2); }},
        {"resource directory address outside every section",
         [](auto& b, auto& l) { Put32(b, l.resourceDirectory, 0x00F00000); }},
        {"no sections", [](auto& b, auto& l) { Put16(b, l.coffHeader + 2, 0); }},
        {"section table past the end", [](auto& b, auto& l) { Put16(b, l.coffHeader + 2, 0xFFFF); }},
        {"section data past the end of the file",
         [](auto& b, auto& l) { Put32(b, l.resourceSectionHeader + 20, 0xFFFFFE00u); }},
        {"section data size of zero", [](auto& b, auto& l) { Put32(b, l.resourceSectionHeader + 16, 0); }},
        {"resource directory of size zero: no resources", [](auto& b, auto& l) { Put32(b, l.resourceDirectory + 4, 0); }},
        {"entry counts running past the section",
         [](auto& b, auto& l) {
             Put16(b, l.resourceRoot + 12, 0xFFFF);
             Put16(b, l.resourceRoot + 14, 0xFFFF);
         }},
        {"type 16 leads to its name directory, but marked as data",
         [](auto& b, auto& l) { Put32(b, l.versionTypeEntry + 4, l.versionNameDirectory - l.resourceRoot); }},
        {"name directory offset past the section",
         [=](auto& b, auto& l) { Put32(b, l.versionTypeEntry + 4, high | 0x7FFFFFF0u); }},
        {"loop: type 16 leads back to the root (whose first entry leads to the languages)",
         [=](auto& b, auto& l) {
             Put32(b, l.versionTypeEntry + 4, high);
             Put32(b, l.resourceRoot + 20, high | (l.versionLanguageDirectory - l.resourceRoot));
         }},
        {"loop: the name directory leads back to the root (whose first entry is the version's data)",
         [=](auto& b, auto& l) {
             Put32(b, l.versionNameDirectory + 20, high);
             Put32(b, l.resourceRoot + 20, l.versionDataEntry - l.resourceRoot);
         }},
        {"too deep: the language entry is marked as a directory",
         [=](auto& b, auto& l) {
             MapTheResourcesAgainHigh(b, l);
             Put32(b, l.versionLanguageDirectory + 20, high | (l.versionDataEntry - l.resourceRoot));
         }},
        {"empty name directory", [](auto& b, auto& l) { Put16(b, l.versionNameDirectory + 14, 0); }},
        {"data entry address past the sections", [](auto& b, auto& l) { Put32(b, l.versionDataEntry, 0xFFFFFFF0u); }},
        {"section ending inside the version block, the file going on",
         [](auto& b, auto& l) {
             Put32(b, l.resourceSectionHeader + 16, l.fixedFileInfo + 51 - Get32(b, l.resourceSectionHeader + 20));
         }},
        {"data entry too small for the fixed information",
         [](auto& b, auto& l) { Put32(b, l.versionDataEntry + 4, 60); }},
        {"short VS_FIXEDFILEINFO", [](auto& b, auto& l) { Put16(b, l.versionInfo + 2, 40); }},
        {"block shorter than its fixed information", [](auto& b, auto& l) { Put16(b, l.versionInfo, 60); }},
        {"wrong key", [](auto& b, auto& l) { b[l.versionInfo + 6 + 2 * 14] = 'X'; }},
        {"key without its terminating zero", [](auto& b, auto& l) { b[l.versionInfo + 6 + 2 * 15] = 'X'; }},
        {"wrong VS_FIXEDFILEINFO signature", [](auto& b, auto& l) { Put32(b, l.fixedFileInfo, 0xFEEF04BE); }},
    };
    for (const bool plus : {false, true}) {
        for (const auto& damage : damages) {
            auto image = Build(plus);
            damage.apply(image.bytes, image.layout);
            EXPECT_EQ(ReadVersion(image.bytes), std::nullopt) << (plus ? "PE32+: " : "PE32: ") << damage.what;
        }
    }
}

TEST(PeVersionReader, ReadsThroughTheOtherResourceTypesAndAnyFirstNameAndLanguage)
{
    auto image = Build();
    // Another name id (not 1) and a neutral language are still the first ones.
    Put32(image.bytes, image.layout.versionNameDirectory + 16, 7);
    Put32(image.bytes, image.layout.versionLanguageDirectory + 16, 0);
    EXPECT_EQ(ReadVersion(image.bytes), kVersion);
    // The version type entry is the third of the root (after a named type and type 3); a root
    // that claims only two entries does not reach it.
    Put16(image.bytes, image.layout.resourceRoot + 14, 1);
    EXPECT_EQ(ReadVersion(image.bytes), std::nullopt);
}

TEST(PeVersionReader, SurvivesRandomDamage)
{
    // Whatever bytes are changed, the reader answers without reading outside the image; most
    // answers are "no version", some still find it.
    std::mt19937 random(20240611);
    const auto image = Build();
    const std::uint32_t end = image.layout.fixedFileInfo + 52;
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bytes = image.bytes;
        for (int change = 0; change < 4; ++change) {
            const std::uint32_t at = random() % end;
            bytes[at] = static_cast<std::uint8_t>(random());
        }
        test::MemoryByteSource source(bytes);
        const auto version = PeVersionReader(source).Read();
        ASSERT_EQ(source.readsOutside, 0) << "round " << round;
        ASSERT_LE(source.bytesRead, 2u * 1024 * 1024) << "round " << round;
        found += version.has_value();
    }
    EXPECT_GT(found, 0);
}

} // namespace
} // namespace tarvio
