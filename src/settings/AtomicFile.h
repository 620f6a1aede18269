#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvio::settings {

/// Whole-file reading and all-or-nothing replacement of a small file.
class AtomicFile {
public:
    /// The file's whole content; nothing when it cannot be read (error tells why, e.g.
    /// std::errc::no_such_file_or_directory for a missing file, is_a_directory for a folder; only
    /// regular files are read).
    static std::optional<std::string> Read(const std::string& path, std::error_code& error);

    /// Whether the file at path could be replaced: it is missing, or it is a regular file that
    /// is not read-only. A read-only file (no write permission bit, or no write access) is never
    /// replaced, also not by a user whose rights would allow it.
    static bool MayReplace(const std::string& path);

    /// Replaces the file's content by bytes in one step: writes a new file beside it and
    /// renames it over the old one, keeping the old file's permissions (and owner, where the
    /// user may). Through a symbolic link the link's target is replaced. A missing file is
    /// created (its folder must exist). False, with the old file untouched and no new file
    /// left behind, when the file is read-only or anything fails (no space, folder not writable).
    static bool Replace(const std::string& path, std::string_view bytes);
};

} // namespace tarvio::settings
