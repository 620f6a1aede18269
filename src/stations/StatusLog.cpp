#include "StatusLog.h"

#include "core/GeneralNumber.h"

namespace tarvio {

namespace {

/// A UTF-8 continuation byte (10xxxxxx) belongs to the character before it.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u; }

} // namespace

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char byte : text)
        count += StartsCharacter(byte) ? 1 : 0;
    return count;
}

std::string_view LastCharacters(std::string_view text, std::size_t count)
{
    std::size_t start = text.size();
    std::size_t found = 0;
    while (start > 0 && found < count) {
        --start;
        if (StartsCharacter(text[start]))
            ++found;
    }
    return text.substr(start);
}

void AppendStatus(TextBox& box, std::string_view text)
{
    const std::string current = box.Text();
    // A text of at most 15000 bytes has at most 15000 characters: count only longer ones.
    if (current.size() > kStatusLogLimit && CharacterCount(current) > kStatusLogLimit)
        box.SetText(std::string(LastCharacters(current, kStatusLogKept)));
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
