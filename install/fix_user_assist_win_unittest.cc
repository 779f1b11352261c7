// FixUserAssist in the prefix's registry (Wine reports Windows 7 by
// default), read back with the system's reg export.

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"

namespace install {
namespace {

TEST(FixUserAssistTest, ServiceInheritsTheClientsRecordOnWindows7) {
  base::AtExitManager exit_manager;
  const std::wstring count =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\"
      L"{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}\\Count";
  {
    base::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, count, KEY_SET_VALUE));
    // "{7C5A40EF-...}\Orvane\Vela\Bin\Lumo.exe", ROT13, as Windows 7 keeps it.
    ASSERT_EQ(ERROR_SUCCESS,
              key.WriteBinary(L"{7P5N40RS-N0SO-4OSP-874N-P0S2R0O9SN8R}\\Beinar\\Iryn\\Ova\\Yhzb.rkr",
                              std::string("\x01\x02\x03", 3)));
  }
  setup::SetupContext::SetWString("InstallPath", L"C:\\Program Files\\Orvane\\Vela");
  test::RunTask("FixUserAssist");
  test::RunTask("FixUserAssist");  // a second run finds the record and adds nothing

  const std::wstring exported_key = L"HKEY_CURRENT_USER\\" + count;
  const test::RegistryExport exported = test::ExportRegistryKey(exported_key);
  EXPECT_EQ(L"hex:01,02,03",
            test::ExportedValue(exported, exported_key,
                                L"{7P5N40RS-N0SO-4OSP-874N-P0S2R0O9SN8R}\\Beinar\\Iryn\\"
                                L"YhzbCebgrpg\\Ova\\YhzbCebgrpg.rkr"));
  ASSERT_EQ(1u, exported.size());
  EXPECT_EQ(2u, exported.begin()->second.size());
}

}  // namespace
}  // namespace install
