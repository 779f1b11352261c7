/*
 * Exercises CFilePathCallback on Windows against the files.xml resource. SetUp stores the two
 * setup properties, shell folders come from the machine running the test, and each test uses one
 * fixture-owned callback. The tests cover folder mapping, the four path queries, Init failing on
 * unreadable text, a missing setup property expanding to nothing, and interface lookup with
 * reference counting.
 */
#include "7z/file_path_callback.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/shell_folder_win.h"
#include "tests/test_support/source_path.h"

namespace _7z {
namespace {

// Holds one reference, like the extraction's smart pointer.
class ScopedCallback {
 public:
  // The callback starts at a count of 0, so this AddRef gives the fixture the single reference
  // whose Release in the destructor deletes it.
  ScopedCallback() : callback_(new CFilePathCallback) { callback_->AddRef(); }
  ~ScopedCallback() { callback_->Release(); }
  CFilePathCallback* operator->() const { return callback_; }
  CFilePathCallback* get() const { return callback_; }

 private:
  CFilePathCallback* callback_;
};

class FilePathCallbackWinTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base::ReadFileToString(test::SourcePath("resources/files.xml"), &document_));
    temp_path_ = base::JoinPath(dir_.path(), L"KZLumo2052~0");
    // Both properties must exist before Init, because $temppath$ and $intallpath$ are read from
    // them during expansion.
    setup::SetupContext::SetWString("LumoSetupTempPath", temp_path_);
    setup::SetupContext::SetWString("InstallPath", L"D:\\Prog\\Vela");
  }

  std::wstring ExtractPath(const wchar_t* item) {
    // "stale" shows that GetExtractPath clears its output. The expected HRESULT follows from the
    // result: an empty path must come with E_FAIL and a filled one with S_OK.
    std::wstring path = L"stale";
    const HRESULT hr = callback_->GetExtractPath(item, &path);
    EXPECT_EQ(path.empty() ? E_FAIL : S_OK, hr) << item;
    return path;
  }

  // The members are destroyed in reverse order, so the callback is released before the exit
  // manager that one test uses to empty the setup store.
  base::AtExitManager exit_manager_;
  test::ScopedTempDir dir_;
  std::string document_;
  std::wstring temp_path_;
  ScopedCallback callback_;
};

TEST_F(FilePathCallbackWinTest, MapsEveryFolderToTheMachinesPlaces) {
  ASSERT_EQ(S_OK, callback_->Init(document_));
  const std::wstring appdata = test::ShellFolder(CSIDL_APPDATA);
  const std::wstring common = test::ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
  EXPECT_EQ(L"D:\\Prog\\Vela\\Bin\\Vela.exe", ExtractPath(L"Files\\Bin\\Vela.exe"));
  EXPECT_EQ(appdata + L"\\Orvane\\Lumo\\a.ini",
            ExtractPath(L"Application Data\\Orvane\\Lumo\\a.ini"));
  EXPECT_EQ(test::ShellFolder(CSIDL_LOCAL_APPDATA) + L"\\Orvane\\b.dat",
            ExtractPath(L"LocalAppData\\Orvane\\b.dat"));
  EXPECT_EQ(common + L"\\Orvane\\c.dll", ExtractPath(L"Common\\Orvane\\c.dll"));
  EXPECT_EQ(temp_path_ + L"\\helper.exe", ExtractPath(L"SysDir\\helper.exe"));
  // No mapping folder is named "Other", so this item is refused with an empty path.
  EXPECT_EQ(L"", ExtractPath(L"Other\\x.txt"));

  bool result = false;
  EXPECT_EQ(S_OK, callback_->NeedCompareVersion((common + L"\\Orvane\\c.dll").c_str(), &result));
  EXPECT_TRUE(result);
  EXPECT_EQ(S_OK, callback_->IsPermanent((common + L"\\Orvane\\c.dll").c_str(), &result));
  EXPECT_TRUE(result);
  EXPECT_EQ(S_OK, callback_->IsPermanent(L"D:\\Prog\\Vela\\Bin\\Vela.exe", &result));
  EXPECT_FALSE(result);
  // This path is expected to fall under the ignore-error rule but outside the version rule.
  const std::wstring safe_base = appdata + L"\\Orvane\\Lumo\\SafeBase\\db.dat";
  EXPECT_EQ(S_OK, callback_->IsIgnoreError(safe_base.c_str(), &result));
  EXPECT_TRUE(result);
  EXPECT_EQ(S_OK, callback_->NeedCompareVersion(safe_base.c_str(), &result));
  EXPECT_FALSE(result);
  // NeedCheck is true only for the first file of a directory, so Core.dll in the same Bin folder
  // gets false.
  EXPECT_EQ(S_OK, callback_->NeedCheck(L"D:\\Prog\\Vela\\Bin\\Vela.exe", &result));
  EXPECT_TRUE(result);
  EXPECT_EQ(S_OK, callback_->NeedCheck(L"D:\\Prog\\Vela\\Bin\\Core.dll", &result));
  EXPECT_FALSE(result);
}

TEST_F(FilePathCallbackWinTest, InitFailsWithoutAReadableDocument) {
  const struct {
    const char* name;
    const char* xml;
  } kCases[] = {
      {"empty text", ""},
      {"broken document", "<Files><FileMapping></Files>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case means each failure must log exactly one error line carrying an
    // ErrorID.
    test::ScopedLogCapture log;
    EXPECT_EQ(E_FAIL, callback_->Init(c.xml));
    EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "ErrorID = "}));
  }
  // After two failed Inits the rules are still the default empty ones, so nothing maps.
  EXPECT_EQ(L"", ExtractPath(L"Files\\Bin\\Vela.exe"));
}

TEST_F(FilePathCallbackWinTest, AnUnreadablePropertyExpandsToNothing) {
  // A fresh store without "InstallPath".
  base::AtExitManager::ProcessCallbacksNow();
  setup::SetupContext::SetWString("LumoSetupTempPath", temp_path_);
  // Assertions are switched on only around Init, so the SetupProperty failure is logged once and
  // counted, and later code runs with them off.
  logging::SetDcheckState(logging::ENABLE_DCHECK);
  test::ScopedLogCapture log;
  const HRESULT hr = callback_->Init(document_);
  logging::SetDcheckState(logging::DISABLE_DCHECK);
  ASSERT_EQ(S_OK, hr);
  EXPECT_EQ(1, log.CountLinesWith({"Check failed: result. "}));
  // An item of the unexpanded folder is refused rather than placed relative
  // to the current directory.
  EXPECT_EQ(L"", ExtractPath(L"Files\\Bin\\Vela.exe"));
  // SysDir still maps because its folder comes from the temp-path property, which was set again.
  EXPECT_EQ(temp_path_ + L"\\helper.exe", ExtractPath(L"SysDir\\helper.exe"));
}

TEST_F(FilePathCallbackWinTest, CountsReferencesAndAnswersItsInterfaces) {
  void* unknown = nullptr;
  void* rules = nullptr;
  ASSERT_EQ(S_OK, callback_->QueryInterface(IID_IUnknown, &unknown));
  ASSERT_EQ(S_OK, callback_->QueryInterface(IID_IFilePathCallback, &rules));
  EXPECT_EQ(static_cast<IFilePathCallback*>(callback_.get()), unknown);
  EXPECT_EQ(unknown, rules);
  // "other" starts non-null to show that a refused QueryInterface clears it.
  void* other = &rules;
  EXPECT_EQ(E_NOINTERFACE, callback_->QueryInterface(IID_IClassFactory, &other));
  EXPECT_EQ(nullptr, other);
  // The fixture's reference plus the two successful QueryInterface calls make 3, so AddRef gives
  // 4. The releases then step back to 1, which leaves the fixture's reference for its destructor.
  EXPECT_EQ(4u, callback_->AddRef());
  EXPECT_EQ(3u, callback_->Release());
  EXPECT_EQ(2u, static_cast<IUnknown*>(unknown)->Release());
  EXPECT_EQ(1u, static_cast<IUnknown*>(rules)->Release());
}

}  // namespace
}  // namespace _7z
