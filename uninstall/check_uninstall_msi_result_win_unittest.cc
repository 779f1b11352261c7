// How the removal of the older client's installer package ended, on the
// test prefix's real registry: the forced clean-up removes that product's
// registration and nothing else.

#include "uninstall/check_uninstall_msi_result.h"

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/run_task.h"

namespace fail_install {
namespace {

// Equals kOldClientPackedProductCode, the code the task deletes.
constexpr wchar_t kCode[] = L"5C0E8B1A7D2F4E6A9B3C1D0E2F4A6B8C";
// Another product installed by the same service, which must stay.
constexpr wchar_t kOtherCode[] = L"0A1B2C3D4E5F60718293A4B5C6D7E8F9";
// A profile SID that SetUp adds to ProfileList, so ProfileSids returns it and the UserData place
// below contains it.
constexpr wchar_t kSid[] = L"S-1-5-21-1111-2222-3333-1001";
constexpr wchar_t kProfileList[] =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";
constexpr wchar_t kUserData[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\";

struct ProductKey {
  HKEY root;
  std::wstring path;  // below the root, without the product code
};

// Every place a product's registration lives that the clean-up knows.
std::vector<ProductKey> ProductKeys() {
  // Five places: Features and Products under HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, and the test
  // profile's UserData Products key.
  return {
      {HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Installer\\Features\\"},
      {HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Installer\\Products\\"},
      {HKEY_CLASSES_ROOT, L"Installer\\Features\\"},
      {HKEY_CLASSES_ROOT, L"Installer\\Products\\"},
      {HKEY_LOCAL_MACHINE,
       std::wstring(kUserData) + kSid + L"\\Products\\"},
  };
}

// A product key with a value and a subkey with a value, as the installer
// service leaves them.
void CreateProduct(const ProductKey& where, const std::wstring& code) {
  base::RegKey key;
  ASSERT_EQ(ERROR_SUCCESS,
            key.Create(where.root, where.path + code, KEY_ALL_ACCESS));
  ASSERT_EQ(ERROR_SUCCESS, key.WriteString(L"ProductName", L"Vela"));
  base::RegKey sub;
  // The InstallProperties subkey makes the product key non-empty, so only a delete of the whole
  // tree removes it.
  ASSERT_EQ(ERROR_SUCCESS, sub.Create(where.root,
                                      where.path + code + L"\\InstallProperties",
                                      KEY_ALL_ACCESS));
  ASSERT_EQ(ERROR_SUCCESS, sub.WriteString(L"LocalPackage", L"x.msi"));
}

// Read back through the plain registry API, not the one that deletes.
bool KeyExists(HKEY root, const std::wstring& path) {
  // Opens with RegOpenKeyExW, not base::RegKey, and closes the handle right away; any open failure
  // counts as absent.
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

class CheckUninstallMSIResultTest : public testing::Test {
 protected:
  // Each place gets both kCode and kOtherCode, so one run can show the first removed and the
  // second kept.
  void SetUp() override {
    base::RegKey profile;
    ASSERT_EQ(ERROR_SUCCESS,
              profile.Create(HKEY_LOCAL_MACHINE,
                             std::wstring(kProfileList) + kSid,
                             KEY_ALL_ACCESS));
    ASSERT_EQ(ERROR_SUCCESS,
              profile.WriteString(L"ProfileImagePath", L"C:\\users\\other"));
    for (const ProductKey& where : ProductKeys()) {
      CreateProduct(where, kCode);
      CreateProduct(where, kOtherCode);
    }
  }

  void Run(const char* outcome) {
    if (outcome) setup::SetupContext::SetString("InstallMsiResult", outcome);
    test::RunTask("CheckUninstallMSIResult");
  }

  base::AtExitManager exit_manager_;
};

// Captures the log to count the clean-up's INFO line, which must appear exactly once.
TEST_F(CheckUninstallMSIResultTest, FatalErrorRemovesOnlyThatProduct) {
  test::ScopedLogCapture log;
  Run("FatalError");

  for (const ProductKey& where : ProductKeys()) {
    const std::string name = base::WideToUTF8(where.path);
    // kCode must be gone at each place, while kOtherCode and its InstallProperties subkey must
    // remain.
    EXPECT_FALSE(KeyExists(where.root, where.path + kCode)) << name;
    EXPECT_TRUE(KeyExists(where.root, where.path + kOtherCode)) << name;
    EXPECT_TRUE(KeyExists(where.root, where.path + kOtherCode +
                                          L"\\InstallProperties"))
        << name;
  }
  // The profile's own ProfileList entry is only read, never deleted.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kProfileList) + kSid));
  EXPECT_EQ(1, log.CountLinesWith(
                   {"uninstall msi fatal error, delete install info by force"}));
  // The test expects category 0, since FatalError sets no result pair.
  EXPECT_EQ(0, data_report::InstallResult::GetInstance()->result_category());
}

TEST_F(CheckUninstallMSIResultTest, OtherOutcomesLeaveTheRegistration) {
  // "UserExit" sets (2, 7); "Success" and lower-case "fatalerror", which misses the case-sensitive
  // match, change nothing; null skips writing the value at all.
  const struct {
    const char* outcome;  // null: never set
    uint8_t category;
    uint8_t detail;
  } kCases[] = {
      {"UserExit", 2, 7},
      {"Success", 0, 0},
      {"fatalerror", 0, 0},
      {nullptr, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.outcome ? c.outcome : "<unset>");
    // A new AtExitManager for each case, so the result checked below is the one this case
    // produced.
    base::AtExitManager fresh_result;
    Run(c.outcome);
    // In every case kCode survives at each of the five places.
    for (const ProductKey& where : ProductKeys())
      EXPECT_TRUE(KeyExists(where.root, where.path + kCode))
          << base::WideToUTF8(where.path);
    data_report::InstallResult* result =
        data_report::InstallResult::GetInstance();
    EXPECT_EQ(c.category, result->result_category());
    EXPECT_EQ(c.detail, result->result_detail());
    // Besides the accessors, the report's fields must carry the same category.
    EXPECT_EQ(c.category, result->fields().result_category)
        << "the report carries the pair";
  }
}

}  // namespace
}  // namespace fail_install
