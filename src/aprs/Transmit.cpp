#include "Transmit.h"

#include "Kiss.h"
#include "Tnc2.h"

namespace tarvio::aprs {

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

Result<Callsign> CheckMyCall(std::string_view text)
{
    const std::optional<Callsign> call = Callsign::Parse(text);
    if (!call)
        return Error{"MyCall \"" + std::string(text) +
                     "\" is not a valid call-sign (1 to 6 upper-case letters and digits, optional SSID -1 to -15)"};
    if (call->Base() == "N0CALL" || call->Base() == "NOCALL")
        return Error{"MyCall is still " + std::string(call->Base()) + ": set your own call-sign to transmit"};
    return *call;
}

Result<DigipeaterPath> ParsePath(std::string_view text)
{
    DigipeaterPath path;
    if (Trim(text).empty())
        return path;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view element = Trim(text.substr(0, comma));
        const std::optional<Callsign> call = Callsign::Parse(element);
        if (!call)
            return Error{"the path element \"" + std::string(element) + "\" is not a valid call-sign"};
        if (path.calls.size() == UiFrame::kMaxDigipeaters)
            return Error{"the path has more than 8 digipeaters"};
        path.calls.push_back(*call);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return path;
}

FrameBuilder::FrameBuilder(Callsign myCall, const DigipeaterPath& path) : myCall_(myCall)
{
    header_.destination = *Callsign::Parse(kOurDestination);
    header_.source = myCall;
    for (const Callsign& call : path.calls)
        header_.path[header_.pathLength++] = Digipeater{call, false};
}

Result<FrameBuilder> FrameBuilder::Create(std::string_view myCall, std::string_view path)
{
    Result<Callsign> call = CheckMyCall(myCall);
    if (!call)
        return call.Failure();
    const Result<DigipeaterPath> digipeaters = ParsePath(path);
    if (!digipeaters)
        return digipeaters.Failure();
    return FrameBuilder(call.Value(), digipeaters.Value());
}

Result<UiFrame> FrameBuilder::Frame(std::string_view info) const
{
    if (info.empty() || info.size() > UiFrame::kMaxInfo)
        return Error{"the information field must hold 1 to 256 bytes, not " + std::to_string(info.size())};
    UiFrame frame = header_;
    frame.info = info;
    return frame;
}

Result<std::vector<std::uint8_t>> FrameBuilder::KissFrame(std::string_view info) const
{
    const Result<UiFrame> frame = Frame(info);
    if (!frame)
        return frame.Failure();
    std::vector<std::uint8_t> ax25;
    const Result<std::size_t> written = EncodeUiFrame(frame.Value(), ax25);
    if (!written)
        return written.Failure();
    return KissEncode(0, ax25);
}

Result<std::string> FrameBuilder::RadioLine(std::string_view info) const
{
    const Result<UiFrame> frame = Frame(info);
    if (!frame)
        return frame.Failure();
    return FormatTnc2(frame.Value());
}

Result<std::string> FrameBuilder::AprsIsLine(std::string_view info) const
{
    if (info.find_first_of("\r\n") != std::string_view::npos)
        return Error{"a line for APRS-IS may not hold CR or LF"};
    const Result<UiFrame> frame = Frame(info);
    if (!frame)
        return frame.Failure();
    return myCall_.Text() + ">" + std::string(kOurDestination) + ",TCPIP*:" + std::string(info);
}

} // namespace tarvio::aprs
