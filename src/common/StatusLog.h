#pragma once

#include "TextBox.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvio {

/// A status log longer than this many characters is cut before the next append ...
inline constexpr std::size_t kStatusLogLimit = 15000;
/// ... to its last this many characters.
inline constexpr std::size_t kStatusLogKept = 10000;

/// The number of characters (not bytes) of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

/// The last `count` characters of a UTF-8 text (the whole text when it is shorter); never
/// starts inside a character.
std::string_view LastCharacters(std::string_view text, std::size_t count);

/// Adds text at the end of the status log box. A box holding more than 15000 characters is
/// first cut to its last 10000 characters, so the log never grows much beyond 15000.
void AppendStatus(TextBox& box, std::string_view text);

/// Adds line (ending in its line break) as a line of its own: when the log holds text that does
/// not end in a line break (e.g. "CreateObject() returned 0"), a line break goes first.
void AppendStatusLine(TextBox& box, std::string_view line);

/// text with every carriage return and line feed replaced by a blank, so that it fits on one
/// status line.
std::string OneLine(std::string text);

/// The status line of the host's beacon notice: "NotifyBeacon(" text ", " value1 ", " value2 ")"
/// and a line break, each value in the general number format of a single (at most seven
/// significant digits) with decimalSeparator as its decimal point.
std::string NotifyBeaconLine(std::string_view text, float value1, float value2, char decimalSeparator);

} // namespace tarvio
