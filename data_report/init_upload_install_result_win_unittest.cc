/*
 * Runs the first-step task against the real registry and checks what it leaves in SetupContext and
 * in the report record. A fixture writes the previous-version value under the product key when a
 * test needs one and deletes the key afterwards. The operating-system text is rebuilt here from
 * GetVersionExW for comparison.
 */
#include "data_report/init_upload_install_result.h"

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "report/install_result.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"

namespace data_report {
namespace {

// The same product key the task reads the previous version from.
constexpr wchar_t kProductKey[] = L"Software\\Orvane\\Vela2012";

class InitUploadInstallResultTest : public testing::Test {
 protected:
  // Deleting the key keeps one test's previous version from leaking into the next, and into a
  // fresh-machine run.
  ~InitUploadInstallResultTest() override {
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kProductKey);
  }
  void WritePreviousVersion(const std::wstring& version) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0,
                                KEY_WRITE, nullptr, &key, nullptr));
    ::RegSetValueExW(key, L"version", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(version.c_str()),
                     static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
  }
  std::string SystemVersionText() {
    // The size member comes first, so this sets dwOSVersionInfoSize and zeroes the rest.
    OSVERSIONINFOW version = {sizeof(version)};
    EXPECT_TRUE(::GetVersionExW(&version));
    return std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + "." +
           std::to_string(version.dwBuildNumber);
  }

  base::AtExitManager exit_manager_;  // A fresh context and record.
};

TEST_F(InitUploadInstallResultTest, FreshMachine) {
  InitUploadInstallResult().Run(nullptr);
  std::wstring value;
  EXPECT_TRUE(setup::SetupContext::GetWString("CurrentVersion", &value));
  EXPECT_EQ(L"52.32.0.7246.0", value);
  EXPECT_TRUE(setup::SetupContext::GetWString("CurrentLanguage", &value));
  EXPECT_EQ(L"2052", value);
  // With no product key, the task must not create PreviousVersion.
  EXPECT_FALSE(setup::SetupContext::GetWString("PreviousVersion", &value));

  const ReportFields fields = InstallResult::GetInstance()->fields();
  EXPECT_EQ("52.32.0.7246.0", fields.setup_version);
  EXPECT_EQ("0.0.0", fields.third_text);
  EXPECT_EQ(SystemVersionText(), fields.os_text);
  EXPECT_EQ(1, fields.os_text_made);
  EXPECT_EQ(2, fields.os_code);
  EXPECT_EQ(0u, fields.previous_version_code);
}

TEST_F(InitUploadInstallResultTest, PreviousVersionFromTheProductKey) {
  WritePreviousVersion(L"1.2.3.4");
  InitUploadInstallResult().Run(nullptr);
  std::wstring value;
  EXPECT_TRUE(setup::SetupContext::GetWString("PreviousVersion", &value));
  EXPECT_EQ(L"1.2.3.4", value);
  // The code the record got from PreviousVersionCode for this version text.
  EXPECT_EQ(102u, InstallResult::GetInstance()->fields().previous_version_code);
}

TEST_F(InitUploadInstallResultTest, AnEmptyPreviousVersionLeavesTheCodeAtZero) {
  // An empty value reads as absent, so neither PreviousVersion nor the code is set.
  WritePreviousVersion(L"");
  InitUploadInstallResult().Run(nullptr);
  EXPECT_EQ(0u, InstallResult::GetInstance()->fields().previous_version_code);
}

}  // namespace
}  // namespace data_report
