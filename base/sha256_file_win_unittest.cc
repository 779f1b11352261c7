#include "base/sha256_file_win.h"

#include <string>

#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "gtest/gtest.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace base {
namespace {

// Digests as the usual tools print them, of files written to the disk and
// read back through the system.
TEST(Sha256FileTest, SizeAndDigestOfAFile) {
  test::ScopedTempDir temp;
  const struct {
    std::string contents;
    const char* sha256;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Longer than one read of the file.
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : kCases) {
    const std::wstring path = JoinPath(temp.path(), L"f.ini");
    ASSERT_TRUE(test::WriteFile(path, c.contents));
    const std::optional<FileSha256> found = Sha256OfFile(path);
    ASSERT_TRUE(found) << c.sha256;
    EXPECT_EQ(c.contents.size(), found->size);
    EXPECT_EQ(c.sha256, Sha256ToHex(found->digest));
  }
  EXPECT_FALSE(Sha256OfFile(JoinPath(temp.path(), L"missing")));
}

// A file another program has open for writing is still read as it is now;
// a handle is read from where it stands.
TEST(Sha256FileTest, ReadsAFileOpenElsewhereAndAHandleFromItsPosition) {
  test::ScopedTempDir temp;
  const std::wstring path = JoinPath(temp.path(), L"settings.ini");
  ASSERT_TRUE(test::WriteFile(path, "xabc"));
  ScopedHandle writer(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer.IsValid());
  const std::optional<FileSha256> whole = Sha256OfFile(path);
  ASSERT_TRUE(whole);
  EXPECT_EQ(Sha256ToHex(Sha256Of("xabc")), Sha256ToHex(whole->digest));

  ASSERT_NE(INVALID_SET_FILE_POINTER, ::SetFilePointer(writer.Get(), 1, nullptr, FILE_BEGIN));
  const std::optional<FileSha256> rest = Sha256OfOpenFile(writer.Get());
  ASSERT_TRUE(rest);
  EXPECT_EQ(3u, rest->size);
  EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
            Sha256ToHex(rest->digest));
}

}  // namespace
}  // namespace base
