// OpenFirewall against a recorder of the firewall calls: Wine's firewall
// objects accept every call and keep nothing, so what the task asks for is
// read from the recorder, and the protection service's file really exists
// (or not) in a temp install folder. The real objects are exercised in
// util/firewall/firewall_helper_win_unittest.cc.

#include <cwctype>
#include <string>
#include <vector>

#include "after_install/open_firewall.h"
#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/recording_firewall.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace after_install {
namespace {

using test::RecordingFirewall;

// Each case sets up the context and the protection file, runs the task against a fresh recorder
// and compares the whole call sequence, so both order and count matter.
TEST(OpenFirewallTest, MovesTheRulesToTheInstallFolder) {
  test::ScopedTempDir temp;
  const std::wstring install = base::JoinPath(temp.path(), L"Orvane 软件\\Vela");
  const std::wstring other = base::JoinPath(temp.path(), L"Old Vela");
  // Spellings of the install folder: lower_drive lowers only the drive letter, and upper_folder
  // turns the last four characters "Vela" into "VELA". slashes is lower_drive with a trailing '/'
  // and every '\' made '/'.
  std::wstring lower_drive = install;
  lower_drive[0] = std::towlower(lower_drive[0]);
  std::wstring upper_folder = install;
  upper_folder.replace(upper_folder.size() - 4, 4, L"VELA");
  std::wstring slashes = lower_drive + L"/";
  for (wchar_t& c : slashes) {
    if (c == L'\\') c = L'/';
  }

  // Calls in the order the task must make them; P = previous folder,
  // I = install folder.
  const std::vector<std::wstring> kRemoveProtection = {
      L"remove P\\Bin\\LumoProtect\\Bin\\LumoProtect.exe LumoProtect.exe",
      L"remove P\\LumoProtect\\Bin\\LumoProtect.exe LumoProtect"};
  const std::wstring kAddProtection =
      L"authorize I\\LumoProtect\\Bin\\LumoProtect.exe LumoProtect";
  const std::vector<std::wstring> kMoveClient = {
      L"remove P\\Bin\\Vela.exe OrvaneVela2013",
      L"authorize I\\Bin\\Vela.exe OrvaneVela2013",
      L"authorize I\\Bin\\VelaUpdate.exe LumoUpdate"};
  // A new install has no previous folder, so only the two authorisations apply.
  const std::vector<std::wstring> kAddClient = {kMoveClient[1], kMoveClient[2]};
  auto join = [](std::vector<std::vector<std::wstring>> parts) {
    std::vector<std::wstring> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };

  // The same folder with a type other than "None" keeps the client rules, so those cases expect no
  // client calls. With the protection file also absent, only the two removals remain.
  const struct {
    const char* name;
    const char* previous_type;  // null: not set
    std::wstring previous;      // empty: not set
    bool protection_installed;
    std::vector<std::wstring> calls;
  } kCases[] = {
      {"new install", "None", L"", true, join({{kAddProtection}, kAddClient})},
      {"new install without the protection service", "None", L"", false, kAddClient},
      {"previous version in another folder", "NewSetup", other, true,
       join({kRemoveProtection, {kAddProtection}, kMoveClient})},
      {"reinstall into the same folder", "NewSetup", install, true,
       join({kRemoveProtection, {kAddProtection}})},
      {"reinstall, protection service not installed", "NewSetup", install, false,
       kRemoveProtection},
      {"same folder, drive letter in another case, '/' and a trailing one",
       "NewSetup", slashes, true, join({kRemoveProtection, {kAddProtection}})},
      {"same folder but another case beyond the drive letter", "NewSetup",
       upper_folder, true, join({kRemoveProtection, {kAddProtection}, kMoveClient})},
      {"\"None\" re-adds the client's rules even for the same folder", "None",
       install, true, join({kRemoveProtection, {kAddProtection}, kMoveClient})},
  };
  const std::wstring protection =
      base::JoinPath(install, L"LumoProtect\\Bin\\LumoProtect.exe");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own AtExitManager, so whatever is registered with it runs before the next
    // case.
    base::AtExitManager exit_manager;
    ASSERT_TRUE(base::EnsureDirectory(base::DirName(protection)));
    if (c.protection_installed) {
      // The task only checks that the file exists; "MZ" is arbitrary content.
      ASSERT_TRUE(base::WriteStringToFile(protection, "MZ"));
    } else {
      // Cases share the temp folder, so a file left by an earlier case is deleted first.
      base::DeleteFileNonRecursive(protection);
      ASSERT_FALSE(base::PathExists(protection));
    }
    setup::SetupContext::SetWString("InstallPath", install);
    if (c.previous_type) setup::SetupContext::SetString("PreviousInstallType", c.previous_type);
    if (!c.previous.empty()) setup::SetupContext::SetWString("PreviousInstallPath", c.previous);

    RecordingFirewall recorder;
    // The task ignores its node, so null is passed.
    OpenFirewall(&recorder).Run(nullptr);

    // The previous folder is normalised the way the task does it ('/' to '\', trailing separators
    // gone), so expected paths match the recorded ones.
    std::wstring previous = c.previous;
    for (wchar_t& ch : previous) {
      if (ch == L'/') ch = L'\\';
    }
    previous = base::StripTrailingSeparators(previous);
    std::vector<std::wstring> expected;
    for (std::wstring call : c.calls) {
      // Each expected string holds one placeholder. E.g. in "remove P\Bin\Vela.exe
      // OrvaneVela2013", " P\" is found at index 6, and the 'P' at 7 is replaced by the previous
      // folder, giving "remove <previous>\Bin\Vela.exe OrvaneVela2013".
      const size_t mark = call.find(L" P\\") != std::wstring::npos ? call.find(L" P\\")
                                                                  : call.find(L" I\\");
      call.replace(mark + 1, 1, call[mark + 1] == L'P' ? previous : install);
      expected.push_back(call);
    }
    EXPECT_EQ(expected, recorder.calls);
  }
}

}  // namespace
}  // namespace after_install
