#include "Kiss.h"

namespace tarvio::aprs {

KissDeframer::KissDeframer(std::uint8_t port, std::size_t maxFrame) : port_(port), maxFrame_(maxFrame)
{
    frame_.reserve(maxFrame_ + 1);
}

void KissDeframer::Reset()
{
    frame_.clear();
    state_ = State::Hunting;
}

void KissDeframer::EndFrame(FunctionRef<void(std::span<const std::uint8_t>)>& onFrame)
{
    if (frame_.empty())
        return; // back-to-back FENDs
    const std::uint8_t type = frame_.front();
    if ((type & 0x0F) != 0)
        ++counters_.nonData;
    else if ((type >> 4) != port_)
        ++counters_.otherPorts;
    else if (frame_.size() > 1) {
        ++counters_.frames;
        onFrame(std::span<const std::uint8_t>(frame_).subspan(1));
    }
    frame_.clear();
}

void KissDeframer::Feed(std::span<const std::uint8_t> bytes,
                        FunctionRef<void(std::span<const std::uint8_t>)> onFrame)
{
    // The type byte counts toward the buffer, so a frame holds at most maxFrame_ bytes after it.
    const std::size_t limit = maxFrame_ + 1;
    for (const std::uint8_t byte : bytes) {
        switch (state_) {
        case State::Hunting:
            if (byte == kFend)
                state_ = State::InFrame;
            break;
        case State::Discarding:
            if (byte == kFend) {
                frame_.clear();
                state_ = State::InFrame;
            }
            break;
        case State::InFrame:
            if (byte == kFend)
                EndFrame(onFrame);
            else if (byte == kFesc)
                state_ = State::Escaped;
            else if (frame_.size() == limit) {
                ++counters_.oversized;
                state_ = State::Discarding;
            } else
                frame_.push_back(byte);
            break;
        case State::Escaped:
            if (byte != kTfend && byte != kTfesc) {
                ++counters_.badEscapes;
                frame_.clear();
                // A FEND after FESC ends the broken frame and opens the next one.
                state_ = byte == kFend ? State::InFrame : State::Discarding;
            } else if (frame_.size() == limit) {
                ++counters_.oversized;
                state_ = State::Discarding;
            } else {
                frame_.push_back(byte == kTfend ? kFend : kFesc);
                state_ = State::InFrame;
            }
            break;
        }
    }
}

Result<std::vector<std::uint8_t>> KissEncode(int port, std::span<const std::uint8_t> bytes)
{
    if (port < 0 || port > 15)
        return Error{"KISS port " + std::to_string(port) + " is outside 0 to 15"};
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + bytes.size() / 8 + 4);
    out.push_back(kFend);
    out.push_back(static_cast<std::uint8_t>(port << 4));
    for (const std::uint8_t byte : bytes) {
        if (byte == kFend) {
            out.push_back(kFesc);
            out.push_back(kTfend);
        } else if (byte == kFesc) {
            out.push_back(kFesc);
            out.push_back(kTfesc);
        } else
            out.push_back(byte);
    }
    out.push_back(kFend);
    return out;
}

} // namespace tarvio::aprs
