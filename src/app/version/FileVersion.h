#pragma once

#include <cstdint>

namespace tarvio {

/// The file version of an executable: four unsigned 16-bit numbers first.second.third.fourth.
struct FileVersion {
    std::uint16_t first = 0;  ///< high word of the version's most significant half
    std::uint16_t second = 0; ///< low word of the most significant half
    std::uint16_t third = 0;  ///< high word of the least significant half
    std::uint16_t fourth = 0; ///< low word of the least significant half

    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

} // namespace tarvio
