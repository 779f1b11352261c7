/*
 * Checks which file names get a digest, and that the store finds one place under every spelling
 * yet keeps other places apart. It also checks that paths with a NUL are refused, that each
 * AtExitManager scope starts empty, and that the store holds up under concurrent writers and
 * readers.
 */
#include "util/extracted_files/extracted_file_digests.h"

#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"

namespace extracted_files {
namespace {

TEST(ExtractedFileDigestsTest, OnlyProgramsAndLibrariesGetADigest) {
  const struct {
    const wchar_t* path;
    bool program;
  } kCases[] = {
      {L"C:\\Vela\\Bin\\Vela.exe", true},
      {L"C:\\Vela\\Bin\\VelaChat.DLL", true},
      {L"C:\\Vela\\Bin\\control.Ocx", true},
      {L"C:/Temp/KZSSO/KZSSOSetup.exe", true},
      {L"C:\\Vela\\Docs\\readme.txt", false},
      {L"C:\\Vela\\Bin\\Vela.exe.config", false},
      {L"C:\\Vela\\Bin\\.exe", false},
      {L"C:\\Vela\\exe", false},
      {L"C:\\Vela.exe\\notes.txt", false},
      {L"", false},
  };
  // A bare extension, a longer extension after it, an extension without its dot and a program-like
  // folder name are all refused.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.path);
    EXPECT_EQ(c.program, IsProgramFile(c.path));
  }
}

// One place however it is spelt; another place is another entry, even
// when only a dotted capital I tells them apart.
TEST(ExtractedFileDigestsTest, FoundByPlaceWhateverTheSpelling) {
  // The exit-time cleanup destroys the store, so each AtExitManager scope gets a fresh one free of
  // other tests' entries.
  base::AtExitManager fresh_store;
  ExtractedFileDigests* store = ExtractedFileDigests::GetInstance();
  const base::Sha256Digest first = base::Sha256Of("first");
  const base::Sha256Digest second = base::Sha256Of("second");
  store->Record(L"C:\\Program Files\\Vela\\Bin\\Vela.exe", first);
  // Exact, lower-case, forward-slash and doubled-separator spellings of the recorded path must all
  // find the first digest.
  for (const wchar_t* spelling :
       {L"C:\\Program Files\\Vela\\Bin\\Vela.exe", L"c:\\program files\\vela\\bin\\VELA.EXE",
        L"C:/Program Files/Vela/Bin/Vela.exe", L"C:\\Program Files\\\\Vela\\Bin\\Vela.exe"}) {
    SCOPED_TRACE(testing::Message() << spelling);
    ASSERT_TRUE(store->Find(spelling).has_value());
    EXPECT_EQ(first, *store->Find(spelling));
  }
  EXPECT_FALSE(store->Find(L"C:\\Program F\u0130les\\Vela\\Bin\\Vela.exe").has_value());
  EXPECT_FALSE(store->Find(L"C:\\Program Files\\Vela\\Vela.exe").has_value());
  // Find refuses a path holding a NUL even though the text before it was recorded.
  EXPECT_FALSE(store->Find(std::wstring(L"C:\\Program Files\\Vela\\Bin\\Vela.exe") + L'\0')
                   .has_value());

  // Another spelling of the same place replaces the digest instead of adding an entry.
  store->Record(L"C:\\PROGRAM FILES\\Vela\\Bin\\Vela.exe", second);
  EXPECT_EQ(second, *store->Find(L"C:\\Program Files\\Vela\\Bin\\Vela.exe"));
  // Record refuses the NUL path, so not even the part before the NUL is stored.
  store->Record(std::wstring(L"C:\\Vela\\x.exe") + L'\0' + L"y", first);
  EXPECT_FALSE(store->Find(L"C:\\Vela\\x.exe").has_value());
}

TEST(ExtractedFileDigestsTest, ANewRunStartsEmpty) {
  {
    base::AtExitManager run;
    ExtractedFileDigests::GetInstance()->Record(L"C:\\Vela\\a.exe", base::Sha256Of("a"));
  }
  base::AtExitManager next_run;
  EXPECT_FALSE(ExtractedFileDigests::GetInstance()->Find(L"C:\\Vela\\a.exe").has_value());
}

// The extraction records on its thread while the tasks read on theirs.
TEST(ExtractedFileDigestsTest, RecordsAndLooksUpFromManyThreads) {
  base::AtExitManager fresh_store;
  ExtractedFileDigests* store = ExtractedFileDigests::GetInstance();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([store, t] {
      for (int i = 0; i < 500; ++i) {
        const std::wstring path =
            L"C:\\Vela\\" + std::to_wstring(t) + L"\\" + std::to_wstring(i) + L".dll";
        store->Record(path, base::Sha256Of(std::to_string(t * 1000 + i)));
        EXPECT_TRUE(store->Find(path).has_value());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Thread 3 at i = 499 recorded Sha256Of of 3 * 1000 + 499 = 3499, and no other thread wrote that
  // path.
  EXPECT_EQ(base::Sha256Of("3499"), *store->Find(L"C:\\Vela\\3\\499.dll"));
}

}  // namespace
}  // namespace extracted_files
