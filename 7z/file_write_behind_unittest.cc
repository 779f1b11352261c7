#include "7z/file_write_behind.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace _7z {
namespace {

using test::ReadFileOrEmpty;

class FileWriteBehindTest : public testing::Test {
 protected:
  // File |index| of the case |round|.
  std::wstring At(int index, int round = 0) {
    return base::JoinPath(temp_.path(), L"f" + std::to_wstring(round) + L"_" +
                                            std::to_wstring(index) + L".bin");
  }

  // Content of |size| bytes that differs from file to file.
  static std::vector<uint8_t> Content(int index, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<uint8_t>(i * 7 + index);
    return bytes;
  }

  // Created as the extraction creates its files; |writable| false gives a
  // handle every write fails on.
  static HANDLE Create(const std::wstring& path, bool writable = true) {
    return ::CreateFileW(path.c_str(), writable ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // Nobody holds the file open any more: no sharing is needed to open it.
  static bool IsClosed(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
  }

  // Sizes from empty to past the pending limit's quarter, so that the
  // owner waits for room on the way.
  static size_t Mixed(int index) { return (index * 37813) % (300 * 1024); }
  // Only handles: the owner waits for the count of files.
  static size_t Empty(int) { return 0; }

  test::ScopedTempDir temp_;
};

TEST_F(FileWriteBehindTest, EveryFileHandedOverIsCompleteAndClosed) {
  const struct {
    const char* name;
    int files;
    size_t (*size_of)(int);
    bool flush;  // else the writer is destroyed with files pending
  } cases[] = {
      {"mixed, flushed", 120, &Mixed, true},
      {"mixed, destroyed", 120, &Mixed, false},
      {"empty, flushed", 300, &Empty, true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    {
      auto writer = std::make_unique<FileWriteBehind>();
      for (int i = 0; i < c.files; ++i) {
        HANDLE file = Create(At(i, round));
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        writer->Hand(file, At(i, round), Content(i, c.size_of(i)));
      }
      if (c.flush) {
        const FileWriteBehind::Failure failure = writer->Flush();
        EXPECT_EQ(S_OK, failure.result);
        EXPECT_EQ(L"", failure.path);
        EXPECT_FALSE(writer->IsPending(At(c.files - 1, round)));
      }
    }
    for (int i = 0; i < c.files; ++i) {
      const std::vector<uint8_t> expected = Content(i, c.size_of(i));
      EXPECT_EQ(std::string(expected.begin(), expected.end()),
                ReadFileOrEmpty(At(i, round)))
          << i;
      EXPECT_TRUE(IsClosed(At(i, round))) << i;
    }
  }
}

TEST_F(FileWriteBehindTest, AFileThatCannotBeWrittenIsDeletedAndTheFirstIsNamed) {
  FileWriteBehind writer;
  for (int i = 0; i < 10; ++i) {
    // Files 3 and 6 refuse every write.
    const bool writable = i != 3 && i != 6;
    HANDLE file = Create(At(i), writable);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    writer.Hand(file, At(i), Content(i, 1000 + i));
  }
  const FileWriteBehind::Failure failure = writer.Flush();
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), failure.result);
  EXPECT_EQ(At(3), failure.path);
  EXPECT_EQ(At(3), writer.failure().path);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const bool refused = i == 3 || i == 6;
    EXPECT_EQ(!refused, ::GetFileAttributesW(At(i).c_str()) != INVALID_FILE_ATTRIBUTES);
    if (!refused) {
      EXPECT_EQ(1000u + i, ReadFileOrEmpty(At(i)).size());
    }
  }
}

}  // namespace
}  // namespace _7z
