#pragma once

#include "ByteSource.h"
#include "FileVersion.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvio {

/// Reads the file version from the version resource of an executable (PE32 or PE32+ image):
/// the MZ header and its pointer to the "PE" signature, the COFF header, the optional header's
/// resource directory, the section table, the resource tree (type 16, its first name or id, that
/// one's first language), the data entry and the VS_VERSIONINFO block with its 52-byte
/// VS_FIXEDFILEINFO. Reads only those pieces, never outside the source or the section that holds
/// them, and rejects a resource tree that loops or nests deeper than its three levels.
class PeVersionReader {
public:
    /// source: the executable's bytes; it is read from, never kept beyond the reader's life.
    explicit PeVersionReader(ByteSource& source);

    /// The file version, or nothing when the source is no executable with a readable version
    /// resource.
    std::optional<FileVersion> Read();

private:
    struct Section {
        std::uint32_t virtualAddress = 0; ///< relative virtual address of the section's start
        std::uint32_t rawSize = 0;        ///< bytes of the section held in the file
        std::uint32_t rawOffset = 0;      ///< file offset of those bytes
    };

    /// Reads size bytes at file offset; empty when they do not all lie in the source.
    std::optional<std::vector<std::uint8_t>> ReadFile(std::uint64_t offset, std::uint64_t size);

    /// Reads size bytes at a relative virtual address; empty unless they lie wholly inside the
    /// file data of one section and inside the source.
    std::optional<std::vector<std::uint8_t>> ReadImage(std::uint64_t rva, std::uint64_t size);

    /// Checks the headers and reads the section table; the resource root's relative virtual
    /// address, or nothing when the image has no resources.
    std::optional<std::uint32_t> ReadHeaders();

    /// Walks the resource tree from its root (relative virtual address) to the version's data
    /// entry; that entry's offset from the root.
    std::optional<std::uint32_t> FindVersionEntry(std::uint32_t resourceRva);

    /// The file version from the data entry at dataEntryRva (relative virtual address) and the
    /// VS_VERSIONINFO block it points to.
    std::optional<FileVersion> ReadVersionBlock(std::uint64_t dataEntryRva);

    /// The OffsetToData field of the entry chosen in the resource directory at directoryRva:
    /// the first entry whose id is wantedId, or the first entry of all when there is no wantedId.
    std::optional<std::uint32_t> ChooseEntry(std::uint64_t directoryRva, std::optional<std::uint32_t> wantedId);

    ByteSource& source_;
    std::vector<Section> sections_;
};

} // namespace tarvio
