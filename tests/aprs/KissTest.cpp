#include "aprs/Kiss.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvio::aprs {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// Feeds chunks to a fresh deframer and collects the frames it hands on.
struct Collected {
    std::vector<Bytes> frames;
    KissCounters counters;
};

Collected Deframe(const std::vector<Bytes>& chunks, std::size_t maxFrame)
{
    KissDeframer deframer(0, maxFrame);
    Collected out;
    for (const Bytes& chunk : chunks)
        deframer.Feed(chunk, [&](std::span<const std::uint8_t> frame) { out.frames.emplace_back(frame.begin(), frame.end()); });
    out.counters = deframer.Counters();
    return out;
}

/// A stream with everything a TNC or a broken link may send, and the three frames it holds.
class KissStreamTest : public ::testing::Test {
protected:
    static constexpr std::size_t kMaxFrame = 32;

    const Bytes first = {'A', 0xC0, 'B', 0xDB, 'C'};   // both bytes that need escaping
    const Bytes second = Text("second frame");
    const Bytes third = {0xDB, 0xC0};                   // escapes only
    const Bytes stream = Concat({
        Text("garbage before the first FEND"),
        {0xC0, 0xC0, 0xC0},                             // back-to-back FENDs: no frames
        {0x00, 'A', 0xDB, 0xDC, 'B', 0xDB, 0xDD, 'C', 0xC0},
        {0x10}, Text("port 1"), {0xC0},                 // another port
        {0x01, 0x32, 0xC0},                             // TXDELAY command
        {0x00, 'x', 0xDB, 0x41, 'y', 0xC0},             // bad escape
        {0x00}, Bytes(kMaxFrame + 1, 'L'), {0xC0},      // one byte too long
        {0x00}, second, {0xC0, 0xC0},
        {0x00, 0xDB, 0xDD, 0xDB, 0xDC, 0xC0},
        {0x00}, Text("half a frame at the end"),
    });

    void ExpectAllFrames(const Collected& got) const
    {
        EXPECT_THAT(got.frames, ::testing::ElementsAre(first, second, third));
        EXPECT_EQ(got.counters.frames, 3u);
        EXPECT_EQ(got.counters.otherPorts, 1u);
        EXPECT_EQ(got.counters.nonData, 1u);
        EXPECT_EQ(got.counters.badEscapes, 1u);
        EXPECT_EQ(got.counters.oversized, 1u);
    }
};

TEST_F(KissStreamTest, SplitAtEveryBytePositionGivesTheSameFrames)
{
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ExpectAllFrames(Deframe({Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)),
                                 Bytes(stream.begin() + static_cast<long>(cut), stream.end())},
                                kMaxFrame));
    }
}

TEST_F(KissStreamTest, ByteByByteGivesTheSameFrames)
{
    std::vector<Bytes> chunks;
    for (const std::uint8_t byte : stream)
        chunks.push_back({byte});
    ExpectAllFrames(Deframe(chunks, kMaxFrame));
}

TEST(KissDeframer, FrameOfExactlyTheLimitPassesAndTheFrameAfterAnOversizedOneToo)
{
    const Bytes exact(16, 'E');
    const Collected got = Deframe({Concat({{0xC0, 0x00}, exact, {0xC0, 0x00}, Bytes(17, 'O'), {0xC0, 0x00, 'k', 0xC0}})}, 16);
    EXPECT_THAT(got.frames, ::testing::ElementsAre(exact, Bytes{'k'}));
}

TEST(KissDeframer, EscapeFollowedByFendDropsTheFrameAndStartsTheNext)
{
    const Collected got = Deframe({{0xC0, 0x00, 'a', 0xDB, 0xC0, 0x00, 'b', 0xC0}}, 64);
    EXPECT_THAT(got.frames, ::testing::ElementsAre(Bytes{'b'}));
    EXPECT_EQ(got.counters.badEscapes, 1u);
}

TEST(KissDeframer, OtherPortIsChosenByItsNumber)
{
    KissDeframer deframer(5);
    std::vector<Bytes> frames;
    const Bytes stream = {0xC0, 0x00, 'a', 0xC0, 0x50, 'b', 0xC0};
    deframer.Feed(stream, [&](std::span<const std::uint8_t> frame) { frames.emplace_back(frame.begin(), frame.end()); });
    EXPECT_THAT(frames, ::testing::ElementsAre(Bytes{'b'}));
}

TEST(KissDeframer, ResetForgetsHalfAFrame)
{
    KissDeframer deframer;
    std::vector<Bytes> frames;
    const auto collect = [&](std::span<const std::uint8_t> frame) { frames.emplace_back(frame.begin(), frame.end()); };
    deframer.Feed(Bytes{0xC0, 0x00, 'o', 'l', 'd'}, collect);
    deframer.Reset();
    deframer.Feed(Bytes{'x', 0xC0, 0x00, 'n', 'e', 'w', 0xC0}, collect);
    EXPECT_THAT(frames, ::testing::ElementsAre(Text("new")));
}

TEST(KissEncode, EscapesAndRoundTripsThroughTheDeframer)
{
    const Bytes payload = {0xC0, 'a', 0xDB, 0xDC, 0xDD, 0x00};
    const Result<Bytes> encoded = KissEncode(3, payload);
    ASSERT_TRUE(encoded.Ok());
    EXPECT_EQ(encoded.Value(), (Bytes{0xC0, 0x30, 0xDB, 0xDC, 'a', 0xDB, 0xDD, 0xDC, 0xDD, 0x00, 0xC0}));

    KissDeframer deframer(3);
    std::vector<Bytes> frames;
    deframer.Feed(encoded.Value(), [&](std::span<const std::uint8_t> frame) { frames.emplace_back(frame.begin(), frame.end()); });
    EXPECT_THAT(frames, ::testing::ElementsAre(payload));
}

TEST(KissEncode, RefusesPortsOutside0To15)
{
    EXPECT_FALSE(KissEncode(16, Bytes{'a'}).Ok());
    EXPECT_FALSE(KissEncode(-1, Bytes{'a'}).Ok());
}

} // namespace
} // namespace tarvio::aprs
