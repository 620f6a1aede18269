#pragma once

#include "app/version/FileVersion.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvio {

/// Builds small, well-formed executable images (PE32 or PE32+) with a code section and, when
/// wanted, a resource section that holds a version resource beside two other resource types.
/// Used for the host's version marker in the run folder and for test files.
class PeImageWriter {
public:
    struct Options {
        bool pe32Plus = false;                  ///< a PE32+ (64-bit) image instead of PE32
        std::optional<FileVersion> fileVersion; ///< the version resource's file version; none when empty
        bool resources = true;                  ///< a resource section (else the image has no resources)
        std::uint32_t codeBytes = 512;          ///< bytes of the code section, rounded up to a multiple of 512
    };

    /// File offsets (bytes) of the image's structures, for tests that damage them; 0 for a
    /// structure that the image does not have.
    struct Layout {
        std::uint32_t peSignature = 0;           ///< "PE\0\0"
        std::uint32_t coffHeader = 0;            ///< the 20-byte COFF header
        std::uint32_t optionalHeader = 0;        ///< the optional header, starting with its magic
        std::uint32_t resourceDirectory = 0;     ///< the resource data directory entry (address, size)
        std::uint32_t sectionTable = 0;          ///< the first section header
        std::uint32_t resourceSectionHeader = 0; ///< the resource section's header
        std::uint32_t resourceRoot = 0;          ///< the root of the resource tree
        std::uint32_t resourceRva = 0;           ///< relative virtual address of the resource root
        std::uint32_t versionTypeEntry = 0;      ///< the root's entry for type 16
        std::uint32_t versionNameDirectory = 0;  ///< the directory under type 16
        std::uint32_t versionLanguageDirectory = 0; ///< the directory under its first name
        std::uint32_t versionDataEntry = 0;      ///< the data entry of its first language
        std::uint32_t versionInfo = 0;           ///< the VS_VERSIONINFO block
        std::uint32_t fixedFileInfo = 0;         ///< the VS_FIXEDFILEINFO inside it
        std::uint32_t size = 0;                  ///< the image's length
    };

    struct Image {
        std::vector<std::uint8_t> bytes;
        Layout layout;
    };

    static Image Build(const Options& options);
};

} // namespace tarvio
