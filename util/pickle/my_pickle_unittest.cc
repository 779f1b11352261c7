/*
 * Tests drive MyPickle only through its public interface: they write into a fresh pickle and
 * compare its payload and header with expected bytes, check capacity after sequences of writes,
 * and check that read-only views over another pickle's bytes report bounded sizes and die when
 * written. Payload and Header copy out the record's contents so assertions compare plain values.
 */
#include "util/pickle/my_pickle.h"

#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace util {
namespace {

std::vector<uint8_t> Payload(const MyPickle& pickle) {
  return std::vector<uint8_t>(pickle.payload(),
                              pickle.payload() + pickle.payload_size());
}

uint32_t Header(const MyPickle& pickle) {
  uint32_t size = 0;
  // The size sits in host byte order in the first four bytes; memcpy reads it without assuming
  // alignment.
  std::memcpy(&size, pickle.data(), sizeof(size));
  return size;
}

TEST(MyPickleTest, StartsEmptyWithSixtyFourBytes) {
  MyPickle pickle;
  EXPECT_EQ(64u, pickle.capacity());
  EXPECT_EQ(0u, pickle.payload_size());
  EXPECT_EQ(0u, Header(pickle));
  EXPECT_EQ(4u, pickle.size());
}

TEST(MyPickleTest, IntegersAreBigEndianAndStringsLengthPrefixed) {
  MyPickle pickle;
  pickle.WriteUInt8(0xAB);
  pickle.WriteUInt32(0x01020304);
  pickle.WriteUInt64(0x1122334455667788ull);
  pickle.WriteString("0.0.0");
  pickle.WriteString("");
  const std::vector<uint8_t> expected = {
      0xAB, 0x01, 0x02, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
      0x77, 0x88, 5,    '0',  '.',  '0',  '.',  '0',  0};
  EXPECT_EQ(expected, Payload(pickle));
  EXPECT_EQ(expected.size(), Header(pickle));  // Host order, no padding.
}

TEST(MyPickleTest, GrowsToTwiceOrTheNeedRoundedToSixtyFour) {
  const struct {
    std::vector<size_t> writes;
    size_t capacity;
  } kCases[] = {
      {{60}, 64},            // 4 + 60 fits exactly.
      {{61}, 128},           // Twice 64.
      {{61, 60}, 128},       // 4 + 121 still fits.
      {{61, 64}, 256},       // Twice 128.
      {{200}, 256},          // The need, 204, rounded up.
      {{60, 300}, 384},      // The need, 364, rounded up.
      {{1000}, 1024},        // The need, 1004, rounded up.
  };
  // Each case starts from a fresh 64-byte pickle. For example, {61, 64} first needs 65, giving
  // twice 64 = 128, then needs 129, giving 256.
  for (const auto& c : kCases) {
    MyPickle pickle;
    std::vector<uint8_t> written;
    for (size_t size : c.writes) {
      std::vector<uint8_t> bytes(size);
      // Bytes count up from the running total, so a byte lost or shifted while regrowing changes
      // the compared payload.
      for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(written.size() + i);
      pickle.WriteBytes(bytes.data(), bytes.size());
      written.insert(written.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(c.capacity, pickle.capacity()) << "first write " << c.writes[0];
    EXPECT_EQ(written, Payload(pickle));  // Nothing lost when it grew.
  }
}

TEST(MyPickleTest, StringsAreCutAtTheirLengthByte) {
  MyPickle pickle;
  pickle.WriteString(std::string(300, 'x'));
  // The 300 characters are cut to 255, so there is one length byte plus 255 bytes.
  ASSERT_EQ(256u, pickle.payload_size());
  EXPECT_EQ(255, pickle.payload()[0]);
  EXPECT_EQ('x', pickle.payload()[255]);
}

TEST(MyPickleTest, AReadOnlyViewReadsItsBytesBoundedByItsSize) {
  MyPickle source;
  source.WriteUInt32(7);
  MyPickle view(source.data(), source.size());
  EXPECT_EQ(MyPickle::kCapacityReadOnly, view.capacity());
  EXPECT_EQ(Payload(source), Payload(view));
  // A header that claims more than the view holds.
  MyPickle short_view(source.data(), 6);
  // The header claims 4 payload bytes, but 6 given bytes leave only 6 - 4 = 2.
  EXPECT_EQ(2u, short_view.payload_size());
  MyPickle no_header(source.data(), 3);
  // Three bytes cannot hold the 4-byte header.
  EXPECT_EQ(0u, no_header.payload_size());
}

TEST(MyPickleDeathTest, WritingToAReadOnlyRecordIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MyPickle source;
  source.WriteUInt8(1);
  EXPECT_DEATH(
      {
        MyPickle view(source.data(), source.size());
        view.WriteUInt8(2);
      },
      "Check failed: capacity_ != kCapacityReadOnly\\. oops: pickle is readonly");
}

}  // namespace
}  // namespace util
