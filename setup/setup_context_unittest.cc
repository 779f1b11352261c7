/*
 * Exercises the setup context store through its static API: misses, replacement, the one UTF-8
 * entry behind narrow and wide access, the separate integer table, case-sensitive keys and
 * concurrent use. Each test owns an AtExitManager, so the singleton made on first use is torn down
 * with it and the next test starts with an empty store.
 */
#include "setup/setup_context.h"

#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"

namespace setup {
namespace {

class SetupContextTest : public testing::Test {
 protected:
  base::AtExitManager exit_manager_;  // A fresh store for every test.
};

// On a miss, GetString and GetInt leave the out value as it was, while GetWString clears it, so a
// caller of the wide getter cannot rely on a preset default.
TEST_F(SetupContextTest, AbsentKeysLeaveOrClearTheOutValue) {
  std::string text = "unchanged";
  int32_t number = 42;
  std::wstring wide = L"overwritten";
  EXPECT_FALSE(SetupContext::GetString("NeverWritten", &text));
  EXPECT_FALSE(SetupContext::GetInt("NeverWritten", &number));
  EXPECT_FALSE(SetupContext::GetWString("NeverWritten", &wide));
  EXPECT_EQ("unchanged", text);
  EXPECT_EQ(42, number);
  EXPECT_EQ(L"", wide);
}

TEST_F(SetupContextTest, SetReportsNewKeysAndReplaces) {
  EXPECT_TRUE(SetupContext::SetString("CheckResult", "ResultOK"));
  // The second write to the same key returns false because it replaced an entry, and the stored
  // value is then the newer one.
  EXPECT_FALSE(SetupContext::SetString("CheckResult", "ResultCancel"));
  std::string value;
  EXPECT_TRUE(SetupContext::GetString("CheckResult", &value));
  EXPECT_EQ("ResultCancel", value);

  EXPECT_TRUE(SetupContext::SetInt("TestMode", 0));
  EXPECT_FALSE(SetupContext::SetInt("TestMode", 1));
  int32_t number = 0;
  EXPECT_TRUE(SetupContext::GetInt("TestMode", &number));
  EXPECT_EQ(1, number);
}

// A wide write lands in the text table as UTF-8, so the narrow getter sees the encoded bytes and
// the wide getter decodes them back to the original path.
TEST_F(SetupContextTest, WideValuesAreStoredAsUtf8) {
  // C:\程序\Orvane
  const std::wstring path = L"C:\\\u7A0B\u5E8F\\Orvane";
  SetupContext::SetWString("InstallPath", path);
  std::string narrow;
  ASSERT_TRUE(SetupContext::GetString("InstallPath", &narrow));
  EXPECT_EQ("C:\\\xE7\xA8\x8B\xE5\xBA\x8F\\Orvane", narrow);
  std::wstring wide;
  ASSERT_TRUE(SetupContext::GetWString("InstallPath", &wide));
  EXPECT_EQ(path, wide);
  // Narrow and wide writes with the same key are one entry.
  EXPECT_FALSE(SetupContext::SetString("InstallPath", "D:\\x"));
  SetupContext::GetWString("InstallPath", &wide);
  EXPECT_EQ(L"D:\\x", wide);
}

TEST_F(SetupContextTest, TextAndIntegerEntriesWithOneKeyAreIndependent) {
  SetupContext::SetString("Shared", "text");
  // SetInt returns true although the key already holds text, since integers and text live in
  // separate maps.
  EXPECT_TRUE(SetupContext::SetInt("Shared", 7));
  std::string text;
  int32_t number = 0;
  EXPECT_TRUE(SetupContext::GetString("Shared", &text));
  EXPECT_TRUE(SetupContext::GetInt("Shared", &number));
  EXPECT_EQ("text", text);
  EXPECT_EQ(7, number);
}

TEST_F(SetupContextTest, KeysAreCaseSensitive) {
  SetupContext::SetString("ChangeState", "Next");
  std::string value;
  // The lowercase spelling hashes to a different key, so the lookup misses.
  EXPECT_FALSE(SetupContext::GetString("changestate", &value));
}

// Four threads each write 500 keys of their own into both tables while all of them read one shared
// key. Afterwards every 97th key of each thread (0, 97, 194, 291, 388, 485: six per thread) must
// still hold its text and its integer.
TEST_F(SetupContextTest, ConcurrentWritersAndReadersKeepEveryEntry) {
  constexpr int kThreads = 4;
  constexpr int kKeys = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kKeys; ++i) {
        const std::string key = "K" + std::to_string(t) + "_" + std::to_string(i);
        SetupContext::SetString(key, std::to_string(i));
        SetupContext::SetInt(key, i);
        std::string ignored;
        // The read contends with thread 0's writes and may run before K0_0 exists, so its result
        // is ignored.
        SetupContext::GetString("K0_0", &ignored);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kKeys; i += 97) {
      const std::string key = "K" + std::to_string(t) + "_" + std::to_string(i);
      std::string text;
      int32_t number = -1;
      ASSERT_TRUE(SetupContext::GetString(key, &text));
      ASSERT_TRUE(SetupContext::GetInt(key, &number));
      EXPECT_EQ(std::to_string(i), text);
      EXPECT_EQ(i, number);
    }
  }
}

}  // namespace
}  // namespace setup
