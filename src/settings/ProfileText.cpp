#include "ProfileText.h"

#include <algorithm>

namespace tarvio::settings {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// [begin, end) without leading and trailing blanks and tabs.
std::pair<std::size_t, std::size_t> Trim(const std::string& text, std::size_t begin, std::size_t end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return {begin, end};
}

char FoldCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

} // namespace

ProfileText::ProfileText(std::string bytes)
    : bytes_(std::move(bytes))
{
    if (bytes_.starts_with(kByteOrderMark))
        bodyStart_ = kByteOrderMark.size();

    const std::size_t size = bytes_.size();
    std::size_t pos = bodyStart_;
    while (pos < size) {
        Line line;
        line.begin = pos;
        line.end = pos;
        while (line.end < size && bytes_[line.end] != '\r' && bytes_[line.end] != '\n')
            ++line.end;
        if (line.end == size)
            line.next = size;
        else if (bytes_[line.end] == '\r' && line.end + 1 < size && bytes_[line.end + 1] == '\n')
            line.next = line.end + 2;
        else
            line.next = line.end + 1;

        // Every search below stays inside the trimmed line [b, e).
        const auto [b, e] = Trim(bytes_, line.begin, line.end);
        const std::string_view text = std::string_view(bytes_).substr(b, e - b);
        if (text.empty()) {
            line.kind = LineKind::Blank;
        } else if (text.front() == '[') {
            line.kind = LineKind::Section;
            const std::size_t close = text.find(']', 1);
            const auto [nb, ne] = Trim(bytes_, b + 1, close == std::string_view::npos ? e : b + close);
            line.nameBegin = nb;
            line.nameSize = ne - nb;
        } else if (text.front() == ';') {
            line.kind = LineKind::Comment;
        } else if (const std::size_t equals = text.find('='); equals == std::string_view::npos) {
            line.kind = LineKind::Other;
        } else {
            line.kind = LineKind::Key;
            const auto [kb, ke] = Trim(bytes_, b, b + equals);
            const auto [vb, ve] = Trim(bytes_, b + equals + 1, e);
            line.nameBegin = kb;
            line.nameSize = ke - kb;
            line.valueBegin = vb;
            line.valueSize = ve - vb;
        }
        lines_.push_back(line);
        pos = line.next;
    }
}

std::string_view ProfileText::Name(const Line& line) const
{
    return std::string_view(bytes_).substr(line.nameBegin, line.nameSize);
}

std::string_view ProfileText::ValueText(const Line& line) const
{
    return std::string_view(bytes_).substr(line.valueBegin, line.valueSize);
}

std::optional<std::pair<std::size_t, std::size_t>> ProfileText::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != LineKind::Section || !SameName(Name(lines_[i]), section))
            continue;
        std::size_t last = i + 1;
        while (last < lines_.size() && lines_[last].kind != LineKind::Section)
            ++last;
        return std::pair{i + 1, last};
    }
    return std::nullopt;
}

std::optional<std::string> ProfileText::Value(std::string_view section, std::string_view key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    for (std::size_t i = range->first; i < range->second; ++i) {
        const Line& line = lines_[i];
        if (line.kind != LineKind::Key || !SameName(Name(line), key))
            continue;
        std::string_view value = ValueText(line);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string_view ProfileText::LineEnd() const
{
    const std::size_t first = bytes_.find_first_of("\r\n", bodyStart_);
    if (first == std::string::npos)
        return "\r\n";
    if (bytes_[first] == '\n')
        return "\n";
    if (first + 1 < bytes_.size() && bytes_[first + 1] == '\n')
        return "\r\n";
    return "\r";
}

std::string ProfileText::WithValue(std::string_view section, std::string_view key, std::string_view value) const
{
    const std::string_view eol = LineEnd();
    const std::string_view all(bytes_);
    std::string result;
    result.reserve(bytes_.size() + section.size() + key.size() + value.size() + 8);

    const auto range = FindSection(section);
    if (!range) {
        result.append(all);
        const bool endsWithBreak = bytes_.size() == bodyStart_ || bytes_.back() == '\n' || bytes_.back() == '\r';
        if (!endsWithBreak)
            result.append(eol);
        result.append("[").append(section).append("]").append(eol);
        result.append(key).append("=").append(value).append(eol);
        return result;
    }

    std::size_t lastKey = range->first - 1; // the section line when the section holds no key
    for (std::size_t i = range->first; i < range->second; ++i) {
        const Line& line = lines_[i];
        if (line.kind != LineKind::Key)
            continue;
        if (SameName(Name(line), key)) {
            result.append(all.substr(0, line.nameBegin));
            result.append(Name(line)).append("=").append(value);
            result.append(all.substr(line.end));
            return result;
        }
        lastKey = i;
    }

    const Line& before = lines_[lastKey];
    result.append(all.substr(0, before.next));
    if (before.next == before.end)
        result.append(eol); // the last line of the file had no line end
    // In a file of mixed line ends a lone CR before a line that starts with LF would make the
    // two one CRLF, and the line after the new one would vanish.
    const bool joinsNext = eol == "\r" && before.next < bytes_.size() && bytes_[before.next] == '\n';
    result.append(key).append("=").append(value).append(joinsNext ? std::string_view("\r\n") : eol);
    result.append(all.substr(before.next));
    return result;
}

} // namespace tarvio::settings
