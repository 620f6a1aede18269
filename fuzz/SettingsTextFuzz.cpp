// The settings file's text: any bytes are read; writing a key into them gives a text whose
// second reading finds the written value and whose every other line stays byte for byte.
//
// Input: three lines (up to the first three LFs) name the section, the key and the value to
// write; the rest is the file. Names and values that a write cannot hold are made writable
// first: no line ends, no blanks or tabs at their ends, no "]" in a section, no "=" in a key,
// no key starting with "[" or ";", no value enclosed in one pair of quotes.
#include "settings/ProfileText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tarvio::settings::ProfileText;

std::string Writable(std::string_view text, std::string_view forbidden)
{
    std::string kept;
    for (const char c : text)
        if (c != '\r' && c != '\n' && forbidden.find(c) == std::string_view::npos)
            kept += c;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!kept.empty() && blank(kept.back()))
        kept.pop_back();
    kept.erase(0, std::find_if_not(kept.begin(), kept.end(), blank) - kept.begin());
    return kept;
}

/// The lines of text, each with its line end (CRLF, LF or CR); a UTF-8 byte-order mark at the
/// start counts as a line of its own.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    if (text.starts_with("\xEF\xBB\xBF")) {
        lines.push_back(text.substr(0, 3));
        begin = 3;
    }
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = text.size();
        else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            end += 2;
        else
            end += 1;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

std::string_view WithoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

/// Whether after is before with only these changes: one line replaced by a line of the key, or
/// one line of the key added, or the section with the key appended (the old last line may gain
/// a line end then).
bool OnlyTheKeyChanged(std::string_view before, std::string_view after, std::string_view section,
                       std::string_view key, std::string_view value)
{
    const std::vector<std::string_view> old = Lines(before);
    const std::vector<std::string_view> now = Lines(after);
    std::size_t same = 0; // lines equal at the start
    while (same < old.size() && same < now.size() && old[same] == now[same])
        ++same;
    std::size_t sameEnd = 0; // lines equal at the end, not overlapping those at the start
    while (sameEnd < old.size() - same && sameEnd < now.size() - same &&
           old[old.size() - 1 - sameEnd] == now[now.size() - 1 - sameEnd])
        ++sameEnd;
    std::vector<std::string_view> removed(old.begin() + static_cast<std::ptrdiff_t>(same),
                                          old.end() - static_cast<std::ptrdiff_t>(sameEnd));
    std::vector<std::string_view> added(now.begin() + static_cast<std::ptrdiff_t>(same),
                                        now.end() - static_cast<std::ptrdiff_t>(sameEnd));
    // The old last line without a line end may come back with one.
    if (!removed.empty() && !added.empty() && removed.front() == WithoutLineEnd(added.front()) &&
        removed.front().size() < added.front().size()) {
        removed.erase(removed.begin());
        added.erase(added.begin());
    }
    if (removed.empty() && added.empty())
        return true; // the key already read so
    if (removed.size() > 1)
        return false;
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    std::vector<std::string> expected;
    if (removed.size() == 1) {
        // A key line rewritten in place: what stood before its "=" (without the blanks and
        // tabs before it), "=", the value and the old line end.
        if (added.size() != 1)
            return false;
        const std::string_view oldLine = removed.front();
        const std::string_view oldText = WithoutLineEnd(oldLine);
        std::string_view name = oldText.substr(0, oldText.find('='));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        return added.front() == std::string(name) + "=" + std::string(value) + std::string(oldLine.substr(oldText.size()));
    }
    if (added.size() == 1)
        return WithoutLineEnd(added.front()) == keyLine;
    return added.size() == 2 && WithoutLineEnd(added[0]) == "[" + std::string(section) + "]" &&
           WithoutLineEnd(added[1]) == keyLine && sameEnd == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const std::size_t end = input.find('\n');
        if (end == std::string_view::npos)
            return 0;
        field = input.substr(0, end);
        input.remove_prefix(end + 1);
    }
    const std::string section = Writable(fields[0], "]");
    std::string key = Writable(fields[1], "=");
    std::string value = Writable(fields[2], "");
    if (key.empty() || key.front() == '[' || key.front() == ';')
        return 0;
    while (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = Writable(value.substr(0, value.size() - 1), "");

    const ProfileText before{std::string(input)};
    const std::string written = before.WithValue(section, key, value);
    const ProfileText after{written};
    if (after.Value(section, key) != value)
        std::abort(); // the second reading finds the written value
    if (!OnlyTheKeyChanged(input, written, section, key, value))
        std::abort(); // every other line stays byte for byte
    return 0;
}
