#include "Tnc2.h"

namespace tarvio::aprs {

namespace {

constexpr std::size_t kMaxCallField = 16;

bool IsHeaderCharacter(char c) { return c > ' ' && c < 0x7F && c != '>' && c != ',' && c != ':'; }

bool IsHeaderField(std::string_view field)
{
    if (field.empty())
        return false;
    for (const char c : field)
        if (!IsHeaderCharacter(c))
            return false;
    return true;
}

/// Writes the path of frame as "A,B*,C": the last digipeater with its H bit set gets the "*".
std::size_t WritePath(const UiFrame& frame, char* out)
{
    std::size_t lastRepeated = UiFrame::kMaxDigipeaters;
    for (std::size_t i = 0; i < frame.pathLength; ++i)
        if (frame.path[i].repeated)
            lastRepeated = i;
    std::size_t n = 0;
    for (std::size_t i = 0; i < frame.pathLength; ++i) {
        if (i > 0)
            out[n++] = ',';
        n += frame.path[i].call.WriteText(out + n);
        if (i == lastRepeated)
            out[n++] = '*';
    }
    return n;
}

} // namespace

Tnc2Decode ParseTnc2(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty())
        return {std::nullopt, "empty line"};
    if (line.front() == '#')
        return {std::nullopt, "server line"};
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return {std::nullopt, "no ':' after the header"};
    const std::string_view header = line.substr(0, colon);
    const std::size_t arrow = header.find('>');
    if (arrow == std::string_view::npos)
        return {std::nullopt, "no '>' after the source"};

    PacketView packet;
    packet.source = header.substr(0, arrow);
    if (!IsHeaderField(packet.source) || packet.source.size() > kMaxCallField)
        return {std::nullopt, "invalid source"};
    const std::string_view rest = header.substr(arrow + 1);
    const std::size_t comma = rest.find(',');
    packet.destination = rest.substr(0, comma);
    if (!IsHeaderField(packet.destination) || packet.destination.size() > kMaxCallField)
        return {std::nullopt, "invalid destination"};
    if (comma != std::string_view::npos) {
        packet.path = rest.substr(comma + 1);
        std::string_view elements = packet.path;
        while (true) {
            const std::size_t next = elements.find(',');
            if (!IsHeaderField(elements.substr(0, next)))
                return {std::nullopt, "invalid path"};
            if (next == std::string_view::npos)
                break;
            elements.remove_prefix(next + 1);
        }
    }
    packet.info = line.substr(colon + 1);
    if (packet.info.empty())
        return {std::nullopt, "empty information field"};
    return {packet, {}};
}

std::string FormatTnc2(const UiFrame& frame)
{
    const FrameText text(frame);
    const PacketView view = text.View();
    std::string line;
    line.reserve(view.source.size() + view.destination.size() + view.path.size() + view.info.size() + 3);
    line.append(view.source).append(1, '>').append(view.destination);
    if (!view.path.empty())
        line.append(1, ',').append(view.path);
    line.append(1, ':').append(view.info);
    return line;
}

void AppendControlsVisible(std::string_view text, std::string& out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto isControl = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    };
    std::size_t clean = 0;
    while (clean < text.size() && !isControl(text[clean]))
        ++clean;
    out.append(text.substr(0, clean));
    for (const char c : text.substr(clean)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            const char visible[] = {'<', '0', 'x', kHex[byte >> 4], kHex[byte & 0x0F], '>'};
            out.append(visible, sizeof visible);
        } else
            out.push_back(c);
    }
}

std::string MakeControlsVisible(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendControlsVisible(text, out);
    return out;
}

void FrameText::Assign(const UiFrame& frame)
{
    sourceLength_ = frame.source.WriteText(source_.data());
    destinationLength_ = frame.destination.WriteText(destination_.data());
    pathLength_ = WritePath(frame, path_.data());
    info_ = frame.info;
}

PacketView FrameText::View() const
{
    return PacketView{std::string_view(source_.data(), sourceLength_),
                      std::string_view(destination_.data(), destinationLength_),
                      std::string_view(path_.data(), pathLength_), info_};
}

} // namespace tarvio::aprs
