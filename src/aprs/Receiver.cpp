#include "Receiver.h"

namespace tarvio::aprs {

Reception Receiver::Take(const PacketView& packet, StationTable::TimePoint receivedAt)
{
    Reception reception;
    reception.decoded = DecodeAprs(packet);
    reception.update = table_.Add(reception.decoded, receivedAt);
    return reception;
}

Reception Receiver::AcceptFrame(std::span<const std::uint8_t> frame, StationTable::TimePoint receivedAt)
{
    const UiFrameDecode decoded = DecodeUiFrame(frame);
    if (!decoded.frame) {
        Reception reception;
        reception.frameError = decoded.reason;
        return reception;
    }
    text_.Assign(*decoded.frame);
    return Take(text_.View(), receivedAt);
}

Reception Receiver::AcceptLine(std::string_view line, StationTable::TimePoint receivedAt)
{
    const Tnc2Decode parsed = ParseTnc2(line);
    if (!parsed.packet) {
        Reception reception;
        reception.frameError = parsed.reason;
        return reception;
    }
    return Take(*parsed.packet, receivedAt);
}

} // namespace tarvio::aprs
