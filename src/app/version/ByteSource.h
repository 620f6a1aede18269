#pragma once

#include <cstdint>
#include <span>

namespace tarvio {

/// Random access to the bytes of a file, a piece at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    /// The source's length in bytes.
    virtual std::uint64_t Size() const = 0;

    /// Fills out with the bytes from offset (bytes) on; false, when they do not all lie inside
    /// the source or cannot be read.
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

} // namespace tarvio
