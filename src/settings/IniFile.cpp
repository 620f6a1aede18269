#include "IniFile.h"

#include "AtomicFile.h"
#include "ProfileText.h"

#include <algorithm>

namespace tarvio::settings {

namespace {

/// Longest value that a read returns, in characters (bytes of the file's code page).
constexpr std::size_t kMaxValueLength = 499;

} // namespace

std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key,
                         const std::string& defaultValue)
{
    std::string value;
    std::error_code error;
    std::optional<std::string> found;
    if (auto bytes = AtomicFile::Read(path, error))
        found = ProfileText(std::move(*bytes)).Value(section, key);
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

bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value)
{
    std::error_code error;
    std::optional<std::string> bytes = AtomicFile::Read(path, error);
    if (!bytes && error != std::errc::no_such_file_or_directory)
        return false;
    const bool exists = bytes.has_value();
    const ProfileText text(exists ? std::move(*bytes) : std::string());
    std::string updated = text.WithValue(section, key, value);
    if (exists && updated == text.Bytes())
        return AtomicFile::MayReplace(path); // the file already reads so: nothing to rewrite
    return AtomicFile::Replace(path, updated);
}

std::string ReadIniSetting(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& defaultValue)
{
    std::string value = ReadIniValue(path, section, key, defaultValue);
    if (value == defaultValue)
        WriteIniValue(path, section, key, defaultValue);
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
