#include "AtomicFile.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvio::settings {

namespace {

/// Closes a file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    /// Closes now; false when closing reported an error (e.g. a late write failure).
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

/// The path that a write must replace (the target of a symbolic link, else path itself) and
/// its status; exists is false when there is no file there.
struct WriteTarget {
    std::string path;
    struct stat info {};
    bool exists = false;
};

/// Finds the write target of path; false when its status cannot be learnt for another reason
/// than that it is missing.
bool FindWriteTarget(const std::string& path, WriteTarget& target)
{
    target.path = path;
    if (::lstat(path.c_str(), &target.info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(target.info.st_mode)) {
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (!error)
            target.path = resolved.string();
        if (::stat(target.path.c_str(), &target.info) != 0)
            return errno == ENOENT; // a dangling link: its target is created
    }
    target.exists = true;
    return true;
}

bool IsReadOnly(const std::string& path, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::optional<std::string> AtomicFile::Read(const std::string& path, std::error_code& error)
{
    error.clear();
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
        return std::nullopt;
    }
    // Read straight into the text, one call for a file that keeps its size, until the end.
    std::string content(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == content.size())
            content.resize(content.size() * 2);
        const ssize_t got = ::read(fd.get(), content.data() + size, content.size() - size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = std::error_code(errno, std::generic_category());
            return std::nullopt;
        }
        if (got == 0) {
            content.resize(size);
            return content;
        }
        size += static_cast<std::size_t>(got);
    }
}

bool AtomicFile::MayReplace(const std::string& path)
{
    WriteTarget target;
    if (!FindWriteTarget(path, target))
        return false;
    return !target.exists || (S_ISREG(target.info.st_mode) && !IsReadOnly(target.path, target.info));
}

bool AtomicFile::Replace(const std::string& path, std::string_view bytes)
{
    WriteTarget target;
    if (!FindWriteTarget(path, target))
        return false;
    const struct stat& old = target.info;
    if (target.exists && (!S_ISREG(old.st_mode) || IsReadOnly(target.path, old)))
        return false;

    // A new name beside the file, so that the rename stays on one file system.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target.path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    Descriptor file(fd);

    bool ok = true;
    if (target.exists) {
        // The owner where the user may give it (else the new file is the user's own), then
        // the permission bits, which the user may always set on a file of their own.
        [[maybe_unused]] const bool ownerKept = (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) ||
                                                ::fchown(file.get(), old.st_uid, old.st_gid) == 0;
        ok = ::fchmod(file.get(), old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(file.get(), bytes);
    ok = file.Close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace tarvio::settings
