/*
 * Checks the in-place stream: reads up to and past the end, seeks from each origin, the per-read
 * cap, and a real archive resource read where it lies.
 */
#include "7z/res_file_stream.h"

#include <string>
#include <vector>

#include "tests/test_support/archives/sevenz_test_util.h"
#include "gtest/gtest.h"

namespace _7z {
namespace {

// A read at the end fails with zero processed, unlike an empty success.
TEST(ResFileStreamTest, ReadsUntilTheEndThenFails) {
  const std::string data = "0123456789";
  CMyComPtr<IInStream> stream = new ResFileStream(data.data(), 10);
  char buffer[16] = {};
  UInt32 processed = 99;
  ASSERT_EQ(S_OK, stream->Read(buffer, 4, &processed));
  EXPECT_EQ(4u, processed);
  EXPECT_EQ("0123", std::string(buffer, 4));
  // More asked than left: only what is left.
  ASSERT_EQ(S_OK, stream->Read(buffer, 16, &processed));
  EXPECT_EQ(6u, processed);
  EXPECT_EQ("456789", std::string(buffer, 6));
  // At the end a read fails instead of returning nothing.
  processed = 99;
  EXPECT_EQ(E_FAIL, stream->Read(buffer, 16, &processed));
  EXPECT_EQ(0u, processed);
  // So does a read of nothing anywhere.
  UInt64 position = 0;
  ASSERT_EQ(S_OK, stream->Seek(0, STREAM_SEEK_SET, &position));
  EXPECT_EQ(E_FAIL, stream->Read(buffer, 0, &processed));
}

// The steps share one stream, each starting where the last one and its one-byte read left off.
TEST(ResFileStreamTest, SeeksFromEveryOrigin) {
  const std::string data = "0123456789";
  CMyComPtr<IInStream> stream = new ResFileStream(data.data(), 10);
  const struct {
    Int64 offset;
    UInt32 origin;
    HRESULT result;
    UInt64 position;  // After the call.
    char next;        // The byte read there, 0 when the read must fail.
  } steps[] = {
      {3, STREAM_SEEK_SET, S_OK, 3, '3'},
      {2, STREAM_SEEK_CUR, S_OK, 6, '6'},   // After reading '3' at 3.
      {-1, STREAM_SEEK_END, S_OK, 9, '9'},
      {-3, STREAM_SEEK_CUR, S_OK, 7, '7'},
      {0, STREAM_SEEK_END, S_OK, 10, 0},
      {25, STREAM_SEEK_SET, S_OK, 25, 0},   // Past the end is kept.
      {0x100000005LL, STREAM_SEEK_SET, S_OK, 0x100000005ULL, 0},  // No wrap.
      {-11, STREAM_SEEK_END, HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK), 0, 0},
      {0, 3, STG_E_INVALIDFUNCTION, 0, 0},
  };
  // With a 32-bit position 0x100000005 would wrap to 5 and read '5'; here it stays past the end
  // and the read fails.
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.offset << " from " << step.origin);
    UInt64 position = 12345;
    ASSERT_EQ(step.result, stream->Seek(step.offset, step.origin, &position));
    if (step.result != S_OK) continue;
    EXPECT_EQ(step.position, position);
    char byte = 0;
    UInt32 processed = 0;
    if (step.next) {
      ASSERT_EQ(S_OK, stream->Read(&byte, 1, &processed));
      EXPECT_EQ(step.next, byte);
    } else {
      EXPECT_EQ(E_FAIL, stream->Read(&byte, 1, &processed));
    }
  }
}

// 100 bytes more than kMaxReadSize need two reads: the cap, then the rest.
TEST(ResFileStreamTest, HandsOutAtMostFourMebibytesPerRead) {
  std::vector<char> data(ResFileStream::kMaxReadSize + 100, 'x');
  CMyComPtr<IInStream> stream =
      new ResFileStream(data.data(), static_cast<uint32_t>(data.size()));
  std::vector<char> buffer(data.size());
  UInt32 processed = 0;
  ASSERT_EQ(S_OK, stream->Read(buffer.data(), static_cast<UInt32>(buffer.size()),
                               &processed));
  EXPECT_EQ(4u * 1024 * 1024, processed);
  ASSERT_EQ(S_OK, stream->Read(buffer.data(), static_cast<UInt32>(buffer.size()),
                               &processed));
  EXPECT_EQ(100u, processed);
}

// A null module means the running executable's resources; the first six bytes must be the
// archive's signature and the end position the resource size.
TEST(ResFileStreamTest, ReadsTheResourceInPlace) {
  const HRSRC resource =
      testing_support::FindTestArchive(testing_support::kMainArchive);
  ASSERT_NE(nullptr, resource);
  CMyComPtr<IInStream> stream = ResFileStream::FromResource(nullptr, resource);
  ASSERT_TRUE(stream);
  char signature[6] = {};
  UInt32 processed = 0;
  ASSERT_EQ(S_OK, stream->Read(signature, 6, &processed));
  EXPECT_EQ(std::string("7z\xBC\xAF\x27\x1C", 6), std::string(signature, 6));
  UInt64 size = 0;
  ASSERT_EQ(S_OK, stream->Seek(0, STREAM_SEEK_END, &size));
  EXPECT_EQ(::SizeofResource(nullptr, resource), size);
}

}  // namespace
}  // namespace _7z
