#include "7z/decode_ahead_queue.h"

#include <cstdint>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace _7z {
namespace {

using Kind = DecodeAheadQueue::Kind;

// Bytes that tell their position apart: a piece out of order, repeated or
// lost changes the copy.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = 2463534242u;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

// A ring far smaller than the writes: every write wraps and waits for the
// consumer, and the items between the writes keep their place.
TEST(DecodeAheadQueueTest, CallsAndBytesArriveInOrderThroughASmallRing) {
  constexpr size_t kRing = 61;
  const std::vector<uint8_t> data = Pattern(20000);
  const std::vector<uint32_t> sizes = {1, 60, 61, 62, 500, 7, 3000, 0, 129};
  DecodeAheadQueue queue(kRing, 3);
  std::thread decoder([&] {
    size_t at = 0;
    uint32_t index = 0;
    for (uint32_t size : sizes) {
      EXPECT_EQ(0, queue.Push(Kind::kGetStream, index++, 0, 0));
      EXPECT_EQ(0, queue.PushWrite(data.data() + at, size));
      EXPECT_EQ(0, queue.Push(Kind::kResult, 0, 0, 0));
      at += size;
    }
    queue.End(42);
  });
  std::vector<std::vector<uint8_t>> items;
  for (;;) {
    const DecodeAheadQueue::Event event = queue.Pop();
    if (event.kind == Kind::kEnd) {
      EXPECT_EQ(42, event.mode);
      break;
    }
    if (event.kind == Kind::kGetStream) {
      EXPECT_EQ(items.size(), event.index);
      items.emplace_back();
    } else if (event.kind == Kind::kWrite) {
      ASSERT_FALSE(items.empty());
      EXPECT_LE(event.size, kRing);
      items.back().insert(items.back().end(), event.data, event.data + event.size);
    }
    queue.Release(event);
  }
  decoder.join();
  ASSERT_EQ(sizes.size(), items.size());
  size_t at = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + at, data.begin() + at + sizes[i]), items[i]);
    at += sizes[i];
  }
}

// The placing thread fails while the decoder waits for room: the decoder is
// released with that error, queues nothing more, and its end still arrives.
TEST(DecodeAheadQueueTest, AFailureReleasesTheWaitingDecoderAndTheEndStillArrives) {
  constexpr int32_t kDiskFull = static_cast<int32_t>(0x80070070);
  const std::vector<uint8_t> data = Pattern(1000);
  DecodeAheadQueue queue(100, 8);
  int32_t write_result = 0;
  int32_t push_after = 0;
  std::thread decoder([&] {
    write_result = queue.PushWrite(data.data(), static_cast<uint32_t>(data.size()));
    push_after = queue.Push(Kind::kResult, 0, 0, 0);
    queue.End(write_result);
  });
  const DecodeAheadQueue::Event first = queue.Pop();
  ASSERT_EQ(Kind::kWrite, first.kind);
  EXPECT_EQ(100u, first.size);
  // Not released: the ring stays full and the decoder waits until the failure.
  queue.Fail(kDiskFull);
  queue.Release(first);
  size_t later_writes = 0;
  for (;;) {
    const DecodeAheadQueue::Event event = queue.Pop();
    queue.Release(event);
    if (event.kind == Kind::kEnd) {
      EXPECT_EQ(kDiskFull, event.mode);
      break;
    }
    EXPECT_EQ(Kind::kWrite, event.kind);
    ++later_writes;
  }
  decoder.join();
  EXPECT_EQ(kDiskFull, write_result);
  EXPECT_EQ(kDiskFull, push_after);
  EXPECT_EQ(kDiskFull, queue.failure());
  EXPECT_EQ(0u, later_writes);
}

}  // namespace
}  // namespace _7z
