#include "StatusLog.h"

#include "core/GeneralNumber.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvio {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

/// A UTF-8 continuation byte (10xxxxxx) belongs to the character before it.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u; }

/// The number of continuation bytes among eight bytes: bit 7 set and bit 6 clear.
int ContinuationBytes(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return std::popcount(word & ~(word << 1) & kHighBits);
}

/// The byte offset at which character number `index` (from 0) of a UTF-8 text starts; the
/// text's size when it has no more characters. Eight bytes at a time, then byte by byte.
std::size_t OffsetOfCharacter(std::string_view text, std::size_t index)
{
    std::size_t offset = 0;
    std::size_t seen = 0; // characters that start before offset
    while (offset + 8 <= text.size()) {
        const std::size_t starts = 8 - static_cast<std::size_t>(ContinuationBytes(text.data() + offset));
        if (seen + starts > index)
            break;
        seen += starts;
        offset += 8;
    }
    for (; offset < text.size(); ++offset) {
        if (!StartsCharacter(text[offset]))
            continue;
        if (seen == index)
            return offset;
        ++seen;
    }
    return text.size();
}

} // namespace

std::size_t CharacterCount(std::string_view text)
{
    std::size_t continuations = 0;
    std::size_t offset = 0;
    for (; offset + 8 <= text.size(); offset += 8)
        continuations += static_cast<std::size_t>(ContinuationBytes(text.data() + offset));
    for (; offset < text.size(); ++offset)
        continuations += StartsCharacter(text[offset]) ? 0 : 1;
    return text.size() - continuations;
}

std::string_view LastCharacters(std::string_view text, std::size_t count)
{
    const std::size_t total = CharacterCount(text);
    if (count >= total)
        return text;
    return text.substr(OffsetOfCharacter(text, total - count));
}

void AppendStatus(TextBox& box, std::string_view text)
{
    std::string current = box.Text();
    // A text of at most 15000 bytes has at most 15000 characters: count only longer ones.
    if (current.size() > kStatusLogLimit) {
        const std::size_t characters = CharacterCount(current);
        if (characters > kStatusLogLimit) {
            current.erase(0, OffsetOfCharacter(current, characters - kStatusLogKept));
            box.SetText(current);
        }
    }
    box.Append(std::string(text));
}

std::string NotifyBeaconLine(std::string_view text, float value1, float value2, char decimalSeparator)
{
    std::string line = "NotifyBeacon(";
    line += text;
    line += ", ";
    line += GeneralNumber(value1, 7, decimalSeparator);
    line += ", ";
    line += GeneralNumber(value2, 7, decimalSeparator);
    line += ")\r\n";
    return line;
}

} // namespace tarvio
