#ifndef TESTS_TEST_SUPPORT_ARCHIVES_MAIN_EXTRACTION_TEST_H_
#define TESTS_TEST_SUPPORT_ARCHIVES_MAIN_EXTRACTION_TEST_H_

#include <string>
#include <vector>

#include "7z/extract_archive_from_resource.h"
#include "7z/extract_callback_console.h"
#include "base/at_exit.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "tests/test_support/archives/sevenz_test_util.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/uninstall_record_entries.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace _7z {
namespace testing_support {

// The main extraction into a fresh tree shaped like a machine: the
// installation folder ("Files"), Common Files ("Common", version rule,
// permanent) and the roaming folder ("Application Data", with a permanent
// skin folder and a SafeBase folder whose failures are ignored). Every test
// gets fresh setup properties, result record and uninstall record.
class MainExtractionTest : public testing::Test {
 protected:
  MainExtractionTest()
      : install_(base::JoinPath(temp_.path(), L"Program Files\\Vela")),
        common_(base::JoinPath(temp_.path(), L"Common Files")),
        appdata_(base::JoinPath(temp_.path(), L"Roaming")) {
    rules_.mapping = {{L"Files", install_},
                      {L"Common", common_},
                      {L"Application Data", appdata_}};
    rules_.version_paths = {common_};
    rules_.permanent_paths = {common_, AppData(L"Orvane\\Skins\\system")};
    rules_.ignore_error_paths = {AppData(L"Orvane\\SafeBase")};
    setup::SetupContext::SetWString(setup::kInstallPathKey, install_);
    setup::SetupContext::SetWString(setup::kSetupTempPathKey, setup_temp_.path());
    console_ = new CExtractCallbackConsole;
    console_ref_ = console_;
  }

  HRESULT Extract(TestArchive archive = kMainArchive) {
    return ExtractArchiveFromResource(nullptr, FindTestArchive(archive),
                                      console_, &rules_, &access_);
  }

  // What the uninstall record lists once saved.
  std::vector<std::wstring> RecordEntries() {
    install::UninstallXMLBuilder::GetInstance()->Save();
    return test::UninstallRecordEntries(Install(L"Uninstall.xml"));
  }

  bool Recorded(const std::wstring& kind_and_path) {
    for (const std::wstring& entry : RecordEntries()) {
      if (entry == kind_and_path) return true;
    }
    return false;
  }

  // Empty when absent.
  std::wstring MessageError() {
    std::wstring text;
    setup::SetupContext::GetWString(setup::kMessageErrorKey, &text);
    return text;
  }

  std::wstring Install(const std::wstring& relative) const {
    return base::JoinPath(install_, relative);
  }
  std::wstring Common(const std::wstring& relative) const {
    return base::JoinPath(common_, relative);
  }
  std::wstring AppData(const std::wstring& relative) const {
    return base::JoinPath(appdata_, relative);
  }

  // Outlive the singletons, which save the record (and its backup copy)
  // into them at their end.
  test::ScopedTempDir temp_;
  test::ScopedTempDir setup_temp_;
  base::AtExitManager exit_manager_;
  const std::wstring install_;
  const std::wstring common_;
  const std::wstring appdata_;
  FakeFilePathCallback rules_;
  FakeAccessRightApi access_;
  CExtractCallbackConsole* console_;
  CMyComPtr<IProgress> console_ref_;
};

}  // namespace testing_support
}  // namespace _7z

#endif  // TESTS_TEST_SUPPORT_ARCHIVES_MAIN_EXTRACTION_TEST_H_
