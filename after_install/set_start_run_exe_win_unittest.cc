// SetStartRunExe against the prefix's registry, read back with Wine's
// "reg export".

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "base/registry_key_win.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"

namespace after_install {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kExportedRunKey[] =
    L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kInstall[] = L"C:\\Program Files\\Orvane 软件\\Vela";
constexpr wchar_t kCommand[] =
    L"\"C:\\Program Files\\Orvane 软件\\Vela\\Bin\\Vela.exe\" /background";

// Sets the Run values |vela| (REG_SZ; null: deleted) and "OtherApp", which
// no case may touch.
void PrepareRunKey(const wchar_t* vela) {
  base::RegKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS));
  ASSERT_EQ(ERROR_SUCCESS, key.WriteString(L"OtherApp", L"C:\\Other\\other.exe"));
  if (vela) {
    ASSERT_EQ(ERROR_SUCCESS, key.WriteString(L"Vela", vela));
  } else {
    ::RegDeleteValueW(key.Handle(), L"Vela");
  }
}

TEST(SetStartRunExeTest, TheAutostartChoiceSetsOrRemovesTheRunValue) {
  const struct {
    const char* choice;    // null: never chosen
    const wchar_t* before; // null: no value
    std::wstring after;
  } kCases[] = {
      {"true", nullptr, kCommand},
      {"true", L"\"D:\\Old\\Bin\\Vela.exe\" /background", kCommand},
      {"false", kCommand, L"<absent>"},
      {"false", nullptr, L"<absent>"},
      {nullptr, L"\"D:\\Old\\Bin\\Vela.exe\"", L"\"D:\\Old\\Bin\\Vela.exe\""},
      {"TRUE", nullptr, L"<absent>"},
      {"", L"kept", L"kept"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "choice " << (c.choice ? c.choice : "<unset>")
                                    << ", before " << (c.before ? c.before : L"<absent>"));
    base::AtExitManager exit_manager;
    PrepareRunKey(c.before);
    setup::SetupContext::SetWString("InstallPath", kInstall);
    if (c.choice) setup::SetupContext::SetString("NeedStartRunExe", c.choice);
    test::RunTask("SetStartRunExe");
    const test::RegistryExport exported = test::ExportRegistryKey(kExportedRunKey);
    EXPECT_EQ(c.after, test::ExportedValue(exported, kExportedRunKey, L"Vela"));
    EXPECT_EQ(L"C:\\Other\\other.exe",
              test::ExportedValue(exported, kExportedRunKey, L"OtherApp"));
  }
}

// A value that already holds the command is not written again: one of
// another type with the same text keeps its type. Re-running after the
// first write changes nothing either; a value that differs only in case is
// replaced (the comparison is exact).
TEST(SetStartRunExeTest, AnEqualValueIsLeftUntouched) {
  base::AtExitManager exit_manager;
  setup::SetupContext::SetWString("InstallPath", kInstall);
  setup::SetupContext::SetString("NeedStartRunExe", "true");
  PrepareRunKey(nullptr);
  {
    base::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS));
    const std::wstring command = kCommand;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegSetValueExW(key.Handle(), L"Vela", 0, REG_EXPAND_SZ,
                               reinterpret_cast<const BYTE*>(command.c_str()),
                               static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))));
  }
  const std::wstring expand_before = test::ExportedValue(
      test::ExportRegistryKey(kExportedRunKey), kExportedRunKey, L"Vela");
  ASSERT_EQ(0u, expand_before.rfind(L"hex(2):", 0)) << expand_before;

  test::RunTask("SetStartRunExe");
  test::RunTask("SetStartRunExe");
  EXPECT_EQ(expand_before, test::ExportedValue(test::ExportRegistryKey(kExportedRunKey),
                                               kExportedRunKey, L"Vela"));

  std::wstring other_case = kCommand;
  other_case.replace(other_case.find(L"/background"), 11, L"/BACKGROUND");
  PrepareRunKey(other_case.c_str());
  test::RunTask("SetStartRunExe");
  EXPECT_EQ(kCommand, test::ExportedValue(test::ExportRegistryKey(kExportedRunKey),
                                          kExportedRunKey, L"Vela"));
}

}  // namespace
}  // namespace after_install
