// The check of an extracted program against the real file system: another
// program of the same name, a file changed after its digest was taken, and
// the hold that keeps it unchanged until it is used.

#include "util/extracted_files/verified_file_win.h"

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/sha256.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "util/extracted_files/extracted_file_digests.h"

namespace extracted_files {
namespace {

constexpr char kExtracted[] = "MZ the program as extracted";

class VerifiedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = base::JoinPath(temp_.path(), L"KZSSO\\KZSSOSetup.exe");
    ASSERT_TRUE(base::EnsureDirectory(base::DirName(program_)));
    ASSERT_TRUE(base::WriteStringToFile(program_, kExtracted));
    ExtractedFileDigests::GetInstance()->Record(program_, base::Sha256Of(kExtracted));
  }

  base::AtExitManager fresh_store_;
  test::ScopedTempDir temp_;
  std::wstring program_;
};

TEST_F(VerifiedFileTest, TheExtractedFileIsHeldUnchangeableUntilReleased) {
  {
    VerifiedFile file;
    ASSERT_TRUE(file.Open(program_));
    // Another program may read it (to start or load it), not change it.
    HANDLE reader = ::CreateFileW(program_.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, reader);
    ::CloseHandle(reader);
    EXPECT_FALSE(::CopyFileW(base::JoinPath(temp_.path(), L"x").c_str(), program_.c_str(),
                             FALSE));
    EXPECT_FALSE(base::WriteStringToFile(program_, "MZ planted"));
    EXPECT_FALSE(::MoveFileW(program_.c_str(), (program_ + L".old").c_str()));
    EXPECT_EQ(ERROR_SHARING_VIOLATION, ::GetLastError());
    EXPECT_FALSE(::DeleteFileW(program_.c_str()));
    std::string contents;
    ASSERT_TRUE(base::ReadFileToString(program_, &contents));
    EXPECT_EQ(kExtracted, contents);
  }
  EXPECT_TRUE(base::WriteStringToFile(program_, "MZ changed")) << "released at the end";
}

TEST_F(VerifiedFileTest, AChangedFileIsRefusedWithBothDigests) {
  ASSERT_TRUE(base::WriteStringToFile(program_, "MZ planted"));
  test::ScopedLogCapture log;
  VerifiedFile file;
  EXPECT_FALSE(file.Open(program_));
  EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "KZSSOSetup.exe changed since it was extracted",
                                   base::Sha256ToHex(base::Sha256Of(kExtracted)) + " extracted",
                                   base::Sha256ToHex(base::Sha256Of("MZ planted")) + " found",
                                   "not used"}));
  EXPECT_TRUE(base::WriteStringToFile(program_, "MZ again")) << "a refused file is not held";
}

TEST_F(VerifiedFileTest, WhatThisRunDidNotExtractIsNeverUsed) {
  const std::wstring other = base::JoinPath(temp_.path(), L"KZSSO\\Other.exe");
  ASSERT_TRUE(base::WriteStringToFile(other, kExtracted));
  const std::wstring gone = base::JoinPath(temp_.path(), L"Gone.exe");
  ExtractedFileDigests::GetInstance()->Record(gone, base::Sha256Of(kExtracted));
  const struct {
    std::wstring path;
    const char* reason;
  } kCases[] = {
      {other, "was not extracted by this setup"},
      {gone, "cannot be held for its check, ErrorID = 2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reason);
    test::ScopedLogCapture log;
    VerifiedFile file;
    EXPECT_FALSE(file.Open(c.path));
    EXPECT_EQ(1, log.CountLinesWith({":ERROR:", c.reason, "not used"}));
  }
}

// A process that holds the file open for writing (about to swap it) keeps
// it from being held: refused rather than used while it can still change.
TEST_F(VerifiedFileTest, AFileOpenForWritingElsewhereIsNotUsed) {
  HANDLE writer = ::CreateFileW(program_.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  test::ScopedLogCapture log;
  VerifiedFile file;
  EXPECT_FALSE(file.Open(program_));
  ::CloseHandle(writer);
  EXPECT_EQ(1, log.CountLinesWith({"cannot be held for its check, ErrorID = 32"}));
}

}  // namespace
}  // namespace extracted_files
