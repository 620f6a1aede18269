#include "IniFile.h"

#include "AtomicFile.h"
#include "ProfileText.h"

#include <algorithm>
#include <optional>

namespace tarvio::settings {

namespace {

/// Longest value that a read returns, in characters (bytes of the file's code page).
constexpr std::size_t kMaxValueLength = 499;

/// A settings file as it stands before a read or a write.
struct FileText {
    bool readable = false; ///< the file exists and was read, or it is missing (an empty text)
    bool exists = false;   ///< the file exists
    ProfileText text{std::string()};
};

/// Reads the file at path once. A file that exists but cannot be read (a folder, no read
/// access) is not readable: it gives the defaults and must not be written.
FileText ReadFileText(const std::string& path)
{
    FileText file;
    std::error_code error;
    if (std::optional<std::string> bytes = AtomicFile::Read(path, error)) {
        file.readable = true;
        file.exists = true;
        file.text = ProfileText(std::move(*bytes));
    } else {
        file.readable = error == std::errc::no_such_file_or_directory;
    }
    return file;
}

/// The value of key in section of file, or defaultValue without its trailing blanks; cut to
/// 499 characters.
std::string ValueOf(const FileText& file, const std::string& section, const std::string& key,
                    const std::string& defaultValue)
{
    std::optional<std::string> found = file.text.Value(section, key);
    std::string value;
    if (found) {
        value = std::move(*found);
    } else {
        value = defaultValue;
        value.erase(value.find_last_not_of(' ') + 1);
    }
    if (value.size() > kMaxValueLength)
        value.resize(kMaxValueLength);
    return value;
}

/// The new bytes of file (readable) after writing key=value into section; nothing when the
/// file exists and already reads so.
std::optional<std::string> ChangedBytes(const FileText& file, const std::string& section, const std::string& key,
                                        const std::string& value)
{
    std::string updated = file.text.WithValue(section, key, value);
    if (file.exists && updated == file.text.Bytes())
        return std::nullopt;
    return updated;
}

} // namespace

std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key,
                         const std::string& defaultValue)
{
    return ValueOf(ReadFileText(path), section, key, defaultValue);
}

bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value)
{
    return WriteIniValues(path, section, {{key, value}});
}

bool WriteIniValues(const std::string& path, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& values)
{
    const FileText file = ReadFileText(path);
    if (!file.readable)
        return false;
    std::string bytes = file.text.Bytes();
    for (const auto& [key, value] : values)
        bytes = ProfileText(std::move(bytes)).WithValue(section, key, value);
    if (file.exists && bytes == file.text.Bytes())
        return AtomicFile::MayReplace(path); // the file already reads so: nothing to rewrite
    return AtomicFile::Replace(path, bytes);
}

std::string ReadIniSetting(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& defaultValue)
{
    // One read of the file serves both the value and the write-back.
    const FileText file = ReadFileText(path);
    std::string value = ValueOf(file, section, key, defaultValue);
    if (value == defaultValue && file.readable) {
        // The write's result is ignored, so a file that already holds the default is left as
        // it is without asking whether it could be written.
        if (const auto updated = ChangedBytes(file, section, key, defaultValue))
            AtomicFile::Replace(path, *updated);
    }
    return value;
}

bool IsTrueWord(std::string_view text)
{
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(),
                           [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper == "TRUE" || upper == "YES" || upper == "1" || upper == "ON";
}

std::string BoolToWord(bool flag)
{
    return flag ? "TRUE" : "FALSE";
}

} // namespace tarvio::settings
