#pragma once

#include "ByteSource.h"

#include <string>

namespace tarvio {

/// The bytes of a regular file, read piece by piece as they are asked for.
class FileByteSource final : public ByteSource {
public:
    /// Opens the file at path; IsOpen tells whether it is a regular file that could be opened.
    explicit FileByteSource(const std::string& path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0; ///< bytes, when the file was opened
};

} // namespace tarvio
