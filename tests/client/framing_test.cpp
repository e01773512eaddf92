// Cutting the received byte stream into frames: whole frames are queued in
// order, an incomplete one waits at the front, a frame above the largest
// size or a zero length field is a broken stream.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "base/queue.h"
#include "client/multiplayer.h"
#include "client/protocol.h"

namespace
{

// The length field is little-endian and counts the type byte plus the payload, but not itself. A
// payload of 100 gives 101, stored as 0x65 0x00, and a frame of 103 bytes, always the field plus
// 2.
std::vector<uint8_t> frame_bytes(uint8_t type, size_t payload_length, uint8_t fill = 0x5a)
{
	std::vector<uint8_t> f = {type, (uint8_t)((payload_length + 1) & 0xFF), (uint8_t)((payload_length + 1) >> 8)};
	f.insert(f.end(), payload_length, fill);
	return f;
}

class Framing : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_EQ(1, queue_initialise(&queue)); }
	void TearDown() override
	{
		// Messages a test left in the queue are freed before the queue itself goes.
		drain();
		queue_destroy(queue);
	}
	// Appends bytes to the buffer and cuts; returns cut_frames' result.
	int feed(const std::vector<uint8_t> &bytes)
	{
		// New bytes go after the uncut remainder, as a receive would put them, and must fit in
		// what is left of NET_BUFFER_SIZE. cut_frames then lowers length to the bytes still
		// waiting.
		memcpy(buffer + length, bytes.data(), bytes.size());
		length += (int)bytes.size();
		return cut_frames(buffer, &length, queue, &bad_type, &bad_size);
	}
	std::vector<std::vector<uint8_t>> drain()
	{
		std::vector<std::vector<uint8_t>> frames;
		// A popped message belongs to the caller, so its bytes are copied out before it is freed.
		while (queued_message *m = static_cast<queued_message *>(queue_pop(queue))) {
			frames.emplace_back(m->bytes, m->bytes + m->size);
			free_queued_message(m);
		}
		return frames;
	}

	queue_record *queue = nullptr;
	uint8_t buffer[NET_BUFFER_SIZE];
	int length = 0;
	int bad_type = -1;
	uint32_t bad_size = 0;
};

TEST_F(Framing, TwoFramesInOneReceiveAreQueuedInOrder)
{
	std::vector<uint8_t> first = frame_bytes(NEW_MINUTE, 2, 1), second = frame_bytes(RAW_TEXT, 5, 2);
	std::vector<uint8_t> both = first;
	both.insert(both.end(), second.begin(), second.end());
	EXPECT_EQ(0, feed(both));
	EXPECT_EQ(0, length);
	EXPECT_EQ((std::vector<std::vector<uint8_t>>{first, second}), drain());
}

TEST_F(Framing, FrameSplitOverReceivesIsQueuedAfterItsLastPart)
{
	std::vector<uint8_t> whole = frame_bytes(RAW_TEXT, 100);
	// The first part holds the type and only the low length byte, so the frame's size is not yet
	// known. The second brings the buffer to 50 of 103 bytes.
	std::vector<uint8_t> next = frame_bytes(YOU_ARE, 2);
	// Cut inside the length field, then inside the payload.
	EXPECT_EQ(0, feed({whole.begin(), whole.begin() + 2}));
	EXPECT_TRUE(drain().empty());
	EXPECT_EQ(0, feed({whole.begin() + 2, whole.begin() + 50}));
	EXPECT_TRUE(drain().empty());
	EXPECT_EQ(50, length);
	std::vector<uint8_t> rest(whole.begin() + 50, whole.end());
	rest.insert(rest.end(), next.begin(), next.begin() + 3);
	EXPECT_EQ(0, feed(rest));
	EXPECT_EQ(std::vector<std::vector<uint8_t>>{whole}, drain());
	// The start of the next frame was moved to the front of the buffer.
	EXPECT_EQ(3, length);
	EXPECT_EQ(YOU_ARE, buffer[0]);
	EXPECT_EQ(0, feed({next.begin() + 3, next.end()}));
	EXPECT_EQ(std::vector<std::vector<uint8_t>>{next}, drain());
}

TEST_F(Framing, EmptyPayloadIsAWholeFrame)
{
	EXPECT_EQ(0, feed({HEART_BEAT, 1, 0}));
	EXPECT_EQ((std::vector<std::vector<uint8_t>>{{HEART_BEAT, 1, 0}}), drain());
}

struct LengthCase {
	uint16_t length_field;
	bool broken;
};

class FrameLengths : public Framing, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(FrameLengths, LargestFrameIsAcceptedLargerOnesAndZeroBreakTheStream)
{
	const LengthCase c = GetParam();
	std::vector<uint8_t> f = {0x42, (uint8_t)(c.length_field & 0xFF), (uint8_t)(c.length_field >> 8)};
	// Accepted frames are filled up to their full size. Broken ones stay at three header bytes, so
	// the error must come from the length field alone, without waiting for a payload.
	if (!c.broken)
		f.resize(c.length_field + 2, 0x11);
	std::vector<uint8_t> before = frame_bytes(RAW_TEXT, 3);
	EXPECT_EQ(0, feed(before));
	EXPECT_EQ(c.broken ? -1 : 0, feed(f));
	if (c.broken) {
		// A broken stream empties the buffer, yet the frame queued earlier survives and can still
		// be drained.
		EXPECT_EQ(0, length);
		EXPECT_EQ(0x42, bad_type);
		EXPECT_EQ((uint32_t)c.length_field + 2, bad_size);
		EXPECT_EQ(std::vector<std::vector<uint8_t>>{before}, drain());
	} else {
		EXPECT_EQ((std::vector<std::vector<uint8_t>>{before, f}), drain());
	}
}

// 32763 is the largest field accepted, a frame of 32765 bytes, and 32764 the first refused. For
// 65534 and 65535 the frame size is 65536 and 65537, which would wrap to 0 and 1 in 16 bits, so
// the size must be computed in a wider type. A field of 1 is a bare type byte.
INSTANTIATE_TEST_SUITE_P(Cases, FrameLengths,
			 ::testing::Values(LengthCase{32763, false}, LengthCase{32764, true}, LengthCase{65534, true},
					   LengthCase{65535, true}, LengthCase{0, true}, LengthCase{1, false}));

} // namespace
