#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvio::settings {

/// The text of a profile (INI) file: finds a key's value and makes the text with one key set.
///
/// Reading: every line is trimmed of blanks and tabs; CRLF, LF and CR all end a line. A line
/// starting with "[" names a section (the text up to the first "]", trimmed); a line starting
/// with ";" is a comment; any other line with "=" is a key line, split at its first "=". Names
/// match without regard to case; the first section of a name and, within it, the first key of
/// a name win. A UTF-8 byte-order mark at the start is recognised and kept.
class ProfileText {
public:
    /// bytes: the whole file as it lies on disk.
    explicit ProfileText(std::string bytes);

    /// The value of key in section, trimmed and without one enclosing pair of matching quotes;
    /// nothing when the section or the key is missing. Not cut to any length.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    /// The whole file text after writing key=value into section: an existing key gets the new
    /// value in place (keeping its spelling), a new key goes after the last key line of its
    /// section, a missing section is appended. Every other line is kept byte for byte; added
    /// lines use the file's own line end (CRLF when it has none, and where a lone CR would join
    /// the LF that starts the next line).
    std::string WithValue(std::string_view section, std::string_view key, std::string_view value) const;

    /// The bytes as given.
    const std::string& Bytes() const { return bytes_; }

private:
    enum class LineKind { Blank, Section, Comment, Key, Other };

    struct Line {
        std::size_t begin = 0;    ///< byte offset of the line's first character
        std::size_t end = 0;      ///< byte offset just past its last character, before the line end
        std::size_t next = 0;     ///< byte offset of the following line (past the line end)
        LineKind kind = LineKind::Blank;
        std::size_t nameBegin = 0;  ///< byte offset of the trimmed section name or key
        std::size_t nameSize = 0;   ///< its length in bytes
        std::size_t valueBegin = 0; ///< byte offset of the trimmed value of a key line
        std::size_t valueSize = 0;  ///< its length in bytes
    };

    std::string_view Name(const Line& line) const;
    std::string_view ValueText(const Line& line) const;

    /// Lines of the first section named section: [first, last) indexes into lines_, the
    /// section line itself excluded; nothing when there is no such section.
    std::optional<std::pair<std::size_t, std::size_t>> FindSection(std::string_view section) const;

    /// The line end that added lines use.
    std::string_view LineEnd() const;

    std::string bytes_;
    std::size_t bodyStart_ = 0; ///< 3 when the text starts with a UTF-8 byte-order mark, else 0
    std::vector<Line> lines_;
};

} // namespace tarvio::settings
