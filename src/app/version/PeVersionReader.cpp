#include "PeVersionReader.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarvio {

namespace {

constexpr std::uint64_t kDosHeaderSize = 64;
constexpr std::uint64_t kNewHeaderPointer = 0x3C;     ///< offset of e_lfanew in the MZ header
constexpr std::uint64_t kCoffHeaderEnd = 24;           ///< "PE\0\0" and the 20-byte COFF header
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kDirectoryHeaderSize = 16;    ///< IMAGE_RESOURCE_DIRECTORY
constexpr std::uint64_t kDirectoryEntrySize = 8;      ///< IMAGE_RESOURCE_DIRECTORY_ENTRY
constexpr std::uint64_t kDataEntrySize = 16;          ///< IMAGE_RESOURCE_DATA_ENTRY
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kVersionType = 16;            ///< RT_VERSION
constexpr std::uint64_t kFixedInfoOffset = 40;        ///< header, "VS_VERSION_INFO" key, padding
constexpr std::uint64_t kFixedInfoSize = 52;          ///< VS_FIXEDFILEINFO
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint64_t kEntriesPerRead = 64;
constexpr std::u16string_view kVersionKey = u"VS_VERSION_INFO";

std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

} // namespace

PeVersionReader::PeVersionReader(ByteSource& source)
    : source_(source)
{
}

std::optional<std::vector<std::uint8_t>> PeVersionReader::ReadFile(std::uint64_t offset, std::uint64_t size)
{
    // Checked before anything is allocated, so that a damaged size cannot ask for a huge buffer.
    const std::uint64_t total = source_.Size();
    if (size > total || offset > total - size)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!source_.ReadAt(offset, bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> PeVersionReader::ReadImage(std::uint64_t rva, std::uint64_t size)
{
    for (const Section& section : sections_) {
        if (rva < section.virtualAddress || rva - section.virtualAddress >= section.rawSize)
            continue;
        const std::uint64_t inSection = rva - section.virtualAddress;
        if (size > section.rawSize - inSection)
            return std::nullopt; // runs past the end of the section that holds its start
        return ReadFile(section.rawOffset + inSection, size);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> PeVersionReader::ChooseEntry(std::uint64_t directoryRva,
                                                          std::optional<std::uint32_t> wantedId)
{
    const auto header = ReadImage(directoryRva, kDirectoryHeaderSize);
    if (!header)
        return std::nullopt;
    const std::uint64_t count = std::uint64_t{U16(*header, 12)} + U16(*header, 14);
    const std::uint64_t firstEntry = directoryRva + kDirectoryHeaderSize;
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t batch = std::min(kEntriesPerRead, count - done);
        const auto entries = ReadImage(firstEntry + done * kDirectoryEntrySize, batch * kDirectoryEntrySize);
        if (!entries)
            return std::nullopt;
        for (std::size_t i = 0; i < batch; ++i) {
            const std::uint32_t name = U32(*entries, i * kDirectoryEntrySize);
            if (!wantedId || name == *wantedId) // a wanted id never has the high bit of a name
                return U32(*entries, i * kDirectoryEntrySize + 4);
        }
        done += batch;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> PeVersionReader::ReadHeaders()
{
    // MZ header and the pointer to the PE signature.
    const auto dos = ReadFile(0, kDosHeaderSize);
    if (!dos || (*dos)[0] != 'M' || (*dos)[1] != 'Z')
        return std::nullopt;
    const std::uint64_t peOffset = U32(*dos, kNewHeaderPointer);

    // Signature and COFF header.
    const auto coff = ReadFile(peOffset, kCoffHeaderEnd);
    if (!coff || (*coff)[0] != 'P' || (*coff)[1] != 'E' || (*coff)[2] != 0 || (*coff)[3] != 0)
        return std::nullopt;
    const std::uint16_t sectionCount = U16(*coff, 6);
    const std::uint16_t optionalHeaderSize = U16(*coff, 20);

    // Optional header: its kind fixes where the data directories lie.
    const std::uint64_t optionalOffset = peOffset + kCoffHeaderEnd;
    const auto magic = ReadFile(optionalOffset, 2);
    if (!magic)
        return std::nullopt;
    std::uint64_t countAt = 0;
    std::uint64_t directoriesAt = 0;
    if (U16(*magic, 0) == kMagicPe32) {
        countAt = 92;
        directoriesAt = 96;
    } else if (U16(*magic, 0) == kMagicPe32Plus) {
        countAt = 108;
        directoriesAt = 112;
    } else {
        return std::nullopt;
    }
    const std::uint64_t resourceEntryEnd = directoriesAt + (kResourceDirectoryIndex + 1) * 8;
    if (optionalHeaderSize < resourceEntryEnd)
        return std::nullopt;
    const auto optional = ReadFile(optionalOffset, resourceEntryEnd);
    if (!optional || U32(*optional, countAt) <= kResourceDirectoryIndex)
        return std::nullopt;
    const std::uint32_t resourceRva = U32(*optional, directoriesAt + kResourceDirectoryIndex * 8);
    const std::uint32_t resourceSize = U32(*optional, directoriesAt + kResourceDirectoryIndex * 8 + 4);
    if (resourceRva == 0 || resourceSize == 0)
        return std::nullopt; // no resources at all

    // Section table, to map relative virtual addresses to file offsets.
    const auto table = ReadFile(optionalOffset + optionalHeaderSize, sectionCount * kSectionHeaderSize);
    if (!table)
        return std::nullopt;
    sections_.clear();
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = i * kSectionHeaderSize;
        sections_.push_back({U32(*table, at + 12), U32(*table, at + 16), U32(*table, at + 20)});
    }
    return resourceRva;
}

std::optional<std::uint32_t> PeVersionReader::FindVersionEntry(std::uint32_t resourceRva)
{
    // Type, then name, then language. Each of the first two steps must lead to a directory not
    // seen before, and the third to a data entry: a tree that loops or nests deeper fails.
    std::array<std::uint32_t, 3> visited{0, 0, 0};
    std::uint32_t directory = 0; // offset from the resource root
    for (std::size_t level = 0; level < 2; ++level) {
        const auto entry = ChooseEntry(std::uint64_t{resourceRva} + directory,
                                       level == 0 ? std::optional<std::uint32_t>(kVersionType) : std::nullopt);
        if (!entry || (*entry & kHighBit) == 0)
            return std::nullopt;
        directory = *entry & ~kHighBit;
        const auto seen = visited.begin() + static_cast<std::ptrdiff_t>(level) + 1;
        if (std::find(visited.begin(), seen, directory) != seen)
            return std::nullopt;
        visited[level + 1] = directory;
    }
    const auto language = ChooseEntry(std::uint64_t{resourceRva} + directory, std::nullopt);
    if (!language || (*language & kHighBit) != 0)
        return std::nullopt;
    return *language;
}

std::optional<FileVersion> PeVersionReader::ReadVersionBlock(std::uint64_t dataEntryRva)
{
    const auto dataEntry = ReadImage(dataEntryRva, kDataEntrySize);
    if (!dataEntry)
        return std::nullopt;
    const std::uint32_t dataRva = U32(*dataEntry, 0);
    const std::uint32_t dataSize = U32(*dataEntry, 4);
    constexpr std::uint64_t blockSize = kFixedInfoOffset + kFixedInfoSize;
    if (dataSize < blockSize)
        return std::nullopt;
    const auto block = ReadImage(dataRva, blockSize);
    if (!block)
        return std::nullopt;
    const std::uint16_t length = U16(*block, 0);
    const std::uint16_t valueLength = U16(*block, 2);
    if (length < blockSize || valueLength < kFixedInfoSize)
        return std::nullopt; // the block or its fixed file information is cut short
    for (std::size_t i = 0; i <= kVersionKey.size(); ++i) {
        const char16_t expected = i < kVersionKey.size() ? kVersionKey[i] : u'\0';
        if (U16(*block, 6 + 2 * i) != expected)
            return std::nullopt;
    }
    if (U32(*block, kFixedInfoOffset) != kFixedInfoSignature)
        return std::nullopt;
    const std::uint32_t mostSignificant = U32(*block, kFixedInfoOffset + 8);
    const std::uint32_t leastSignificant = U32(*block, kFixedInfoOffset + 12);
    return FileVersion{static_cast<std::uint16_t>(mostSignificant >> 16),
                       static_cast<std::uint16_t>(mostSignificant & 0xFFFF),
                       static_cast<std::uint16_t>(leastSignificant >> 16),
                       static_cast<std::uint16_t>(leastSignificant & 0xFFFF)};
}

std::optional<FileVersion> PeVersionReader::Read()
{
    const auto resourceRva = ReadHeaders();
    if (!resourceRva)
        return std::nullopt;
    const auto dataEntry = FindVersionEntry(*resourceRva);
    if (!dataEntry)
        return std::nullopt;
    return ReadVersionBlock(std::uint64_t{*resourceRva} + *dataEntry);
}

} // namespace tarvio
