#pragma once

#include "app/version/ByteSource.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvio::test {

/// Bytes in memory as a ByteSource, counting what is asked of it.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::vector<std::uint8_t> bytes)
        : bytes_(std::move(bytes))
    {
    }

    std::uint64_t Size() const override { return bytes_.size(); }

    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        ++reads;
        if (out.size() > bytes_.size() || offset > bytes_.size() - out.size()) {
            ++readsOutside;
            return false;
        }
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        bytesRead += out.size();
        return true;
    }

    int reads = 0;              ///< calls of ReadAt
    int readsOutside = 0;       ///< calls that asked for bytes outside the source
    std::uint64_t bytesRead = 0; ///< bytes handed out

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace tarvio::test
