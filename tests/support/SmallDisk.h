#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tarvio::test {

/// A small file system of its own (tmpfs) in a new folder, which a test can fill up: a full
/// disk. Mounting needs the right to mount (the superuser, outside most containers); where that
/// is missing, Mounted() is false and the test limits the file size of a child instead.
class SmallDisk {
public:
    /// bytes: the file system's size.
    explicit SmallDisk(std::size_t bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvio-disk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        mounted_ = ::mount("tarvio-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    /// Fills what is left of the disk with the file name; true when it is full.
    bool Fill(const std::string& name) const
    {
        const int fd = ::open(File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const std::string block(4096, 'x');
        bool full = false;
        for (;;) {
            if (::write(fd, block.data(), block.size()) >= 0)
                continue;
            if (errno == EINTR)
                continue;
            full = errno == ENOSPC;
            break;
        }
        // The last partial block too, byte by byte.
        while (full && ::write(fd, "x", 1) == 1) {
        }
        ::close(fd);
        return full;
    }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

} // namespace tarvio::test
