#include "StatusLog.h"

#include "core/GeneralNumber.h"

#include <cstdint>
#include <cstring>

namespace tarvio {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kByteLanes = 0x00FF00FF00FF00FFu;
constexpr std::uint64_t kWordLanes = 0x0001000100010001u;
/// Words of eight bytes summed in byte lanes before a lane could pass 255.
constexpr std::size_t kWordsPerLaneSum = 255;
/// Bytes that OffsetOfCharacter skips at once while the wanted character lies further on.
constexpr std::size_t kBlock = 64;

/// A UTF-8 continuation byte (10xxxxxx) belongs to the character before it.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u; }

/// One in the byte lane of every continuation byte (bit 7 set, bit 6 clear) of eight bytes.
std::uint64_t ContinuationLanes(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return (word & ~(word << 1) & kHighBits) >> 7;
}

/// The sum of the eight byte lanes of lanes.
std::size_t SumOfLanes(std::uint64_t lanes)
{
    const std::uint64_t pairs = (lanes & kByteLanes) + ((lanes >> 8) & kByteLanes);
    return static_cast<std::size_t>((pairs * kWordLanes) >> 48);
}

/// The number of continuation bytes among the words * 8 bytes at bytes.
std::size_t ContinuationBytes(const char* bytes, std::size_t words)
{
    std::size_t count = 0;
    while (words > 0) {
        const std::size_t chunk = words < kWordsPerLaneSum ? words : kWordsPerLaneSum;
        std::uint64_t lanes = 0;
        for (std::size_t i = 0; i < chunk; ++i)
            lanes += ContinuationLanes(bytes + i * 8);
        count += SumOfLanes(lanes);
        bytes += chunk * 8;
        words -= chunk;
    }
    return count;
}

/// The byte offset at which character number `index` (from 0) of a UTF-8 text starts; the
/// text's size when it has no more characters. A block at a time, then byte by byte.
std::size_t OffsetOfCharacter(std::string_view text, std::size_t index)
{
    std::size_t offset = 0;
    std::size_t seen = 0; // characters that start before offset
    while (offset + kBlock <= text.size()) {
        const std::size_t starts = kBlock - ContinuationBytes(text.data() + offset, kBlock / 8);
        if (seen + starts > index)
            break;
        seen += starts;
        offset += kBlock;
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
    const std::size_t words = text.size() / 8;
    std::size_t continuations = ContinuationBytes(text.data(), words);
    for (std::size_t offset = words * 8; offset < text.size(); ++offset)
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

void AppendStatusLine(TextBox& box, std::string_view line)
{
    const std::string current = box.Text();
    if (current.empty() || current.back() == '\n')
        AppendStatus(box, line);
    else
        AppendStatus(box, "\r\n" + std::string(line));
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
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
