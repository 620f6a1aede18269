#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvio::settings {

/// The value of key in section of the profile (INI) file at path, or defaultValue when the
/// file, the section or the key is missing; at most 499 characters.
std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key,
                         const std::string& defaultValue);

/// Writes key=value into section of the profile file at path, in place or added, creating the
/// section and the file as needed and keeping every other line. False when nothing could be written.
bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);

/// Writes each key=value of values into section as WriteIniValue does, all in one replacement of
/// the file: a reader sees either none or all of them. False when nothing could be written.
bool WriteIniValues(const std::string& path, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& values);

/// ReadIniValue, and when the value equals defaultValue exactly, writes it back (so that a
/// missing key is created with its default). The write's result is ignored.
std::string ReadIniSetting(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& defaultValue);

/// Whether text, in upper case, is exactly "TRUE", "YES", "1" or "ON".
bool IsTrueWord(std::string_view text);

/// "TRUE" or "FALSE".
std::string BoolToWord(bool flag);

} // namespace tarvio::settings
