// The removal operations against the prefix's real files and registry: the
// junction refusal, the registry pruning bounded by the allowed key, the
// folders removed deepest first.

#include "removal/record_removal_win.h"

#include <windows.h>
#include <winioctl.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace install {
namespace {

// The mount-point reparse buffer that makes |link| (an empty folder) a
// junction to |target|.
struct MountPointBuffer {
  DWORD tag;
  WORD data_length;
  WORD reserved;
  WORD substitute_offset;
  WORD substitute_length;
  WORD print_offset;
  WORD print_length;
  wchar_t paths[1024];
};

// Makes |link| a junction to |target|; the Win32 error when that fails.
DWORD MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!::CreateDirectoryW(link.c_str(), nullptr)) return ::GetLastError();
  base::ScopedHandle folder(::CreateFileW(
      link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder.IsValid()) return ::GetLastError();
  const std::wstring substitute = L"\\??\\" + target;
  MountPointBuffer buffer = {};
  buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
  buffer.substitute_length = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  buffer.print_offset = buffer.substitute_length + sizeof(wchar_t);
  buffer.print_length = static_cast<WORD>(target.size() * sizeof(wchar_t));
  substitute.copy(buffer.paths, substitute.size());
  target.copy(buffer.paths + substitute.size() + 1, target.size());
  buffer.data_length = static_cast<WORD>(8 + buffer.print_offset + buffer.print_length +
                                         sizeof(wchar_t));
  DWORD returned = 0;
  if (!::DeviceIoControl(folder.Get(), FSCTL_SET_REPARSE_POINT, &buffer,
                         buffer.data_length + 8, nullptr, 0, &returned, nullptr)) {
    return ::GetLastError();
  }
  return 0;
}

// An installation with a folder "Link" that leads out of it, and a file of
// its own. On a system that makes junctions "Link" is a real junction to
// "Outside"; Wine 8 makes none (FSCTL_SET_REPARSE_POINT answers
// ERROR_NOT_SUPPORTED, symbolic links are not made and no attribute says
// "reparse point"), so there "Link" is a real folder holding the victim
// that the attribute reader reports as a reparse point, which is all the
// removal looks at.
class JunctionInInstallation : public testing::Test {
 protected:
  void SetUp() override {
    install_ = base::JoinPath(temp_.path(), L"Vela");
    link_ = base::JoinPath(install_, L"Link");
    own_ = base::JoinPath(install_, L"Bin\\own.txt");
    ASSERT_TRUE(test::WriteFile(own_));
    const std::wstring outside = base::JoinPath(temp_.path(), L"Outside");
    const DWORD error = MakeJunction(link_, outside);
    real_junction_ = error == 0;
    if (real_junction_) {
      victim_ = base::JoinPath(outside, L"victim.txt");
    } else {
      ASSERT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), error);
      victim_ = base::JoinPath(link_, L"victim.txt");
    }
    ASSERT_TRUE(test::WriteFile(victim_));
    ASSERT_TRUE(base::PathExists(base::JoinPath(link_, L"victim.txt")));
  }
  void TearDown() override {
    // The temp folder's clean-up must not follow a junction.
    if (real_junction_) ::RemoveDirectoryW(link_.c_str());
  }

  DWORD Attributes(const std::wstring& path) const {
    const DWORD found = ::GetFileAttributesW(path.c_str());
    if (!real_junction_ && found != INVALID_FILE_ATTRIBUTES &&
        _wcsicmp(path.c_str(), link_.c_str()) == 0) {
      return found | FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return found;
  }

  test::ScopedTempDir temp_;
  std::wstring install_, link_, own_, victim_;
  bool real_junction_ = false;
};

TEST_F(JunctionInInstallation, NothingIsDeletedOrRemovedThroughIt) {
  PathScope scope;
  scope.AllowFolder(install_);
  const AttributeReader attributes = [this](const std::wstring& path) {
    return Attributes(path);
  };
  test::ScopedLogCapture log;
  std::vector<uint32_t> reported;
  DeleteRecordedFiles({base::JoinPath(link_, L"victim.txt"), own_}, scope,
                      [&](uint32_t index, uint32_t total) {
                        EXPECT_EQ(2u, total);
                        reported.push_back(index);
                      },
                      attributes);
  RemoveRecordedDirectories({link_, base::JoinPath(install_, L"Bin")}, scope,
                            attributes);

  EXPECT_TRUE(base::PathExists(victim_));
  EXPECT_TRUE(base::PathExists(link_));
  EXPECT_FALSE(base::PathExists(own_));
  EXPECT_FALSE(base::PathExists(base::JoinPath(install_, L"Bin")));
  EXPECT_EQ((std::vector<uint32_t>{0, 1}), reported);
  EXPECT_EQ(1, log.CountLinesWith({"removal refused: file", "victim.txt",
                                   "is a junction or symbolic link"}));
  EXPECT_EQ(1, log.CountLinesWith({"removal refused: folder", "is a junction or symbolic link"}));
}

TEST_F(JunctionInInstallation, ReparseCheckNamesTheFirstLinkBelowTheAllowedFolder) {
  std::wstring where;
  const auto attributes = [this](const std::wstring& path) { return Attributes(path); };
  EXPECT_TRUE(CrossesReparsePoint(base::JoinPath(link_, L"victim.txt"), install_,
                                  &where, attributes));
  EXPECT_EQ(base::WideToUTF8(link_), base::WideToUTF8(where));
  EXPECT_FALSE(CrossesReparsePoint(own_, install_, &where, attributes));
  // A link at or above the allowed folder is not the removal's business.
  EXPECT_FALSE(CrossesReparsePoint(base::JoinPath(link_, L"victim.txt"), link_,
                                   &where, attributes));
}

TEST(RecordRemovalTest, FoldersGoDeepestFirstAndOnlyWhenEmpty) {
  test::ScopedTempDir temp;
  const std::wstring install = base::JoinPath(temp.path(), L"Vela");
  const std::wstring user_file = base::JoinPath(install, L"Data\\mine.txt");
  ASSERT_TRUE(base::EnsureDirectory(base::JoinPath(install, L"Bin\\Plugins\\Empty")));
  ASSERT_TRUE(test::WriteFile(user_file));
  PathScope scope;
  scope.AllowFolder(install);
  // Parents first, as the extraction records them.
  RemoveRecordedDirectories({install, base::JoinPath(install, L"Bin"),
                             base::JoinPath(install, L"Bin\\Plugins"),
                             base::JoinPath(install, L"Bin\\Plugins\\Empty"),
                             base::JoinPath(install, L"Data")},
                            scope);
  EXPECT_FALSE(base::PathExists(base::JoinPath(install, L"Bin")));
  EXPECT_TRUE(base::PathExists(user_file));
}

constexpr wchar_t kTestRoot[] = L"Software\\OrvaneRemovalTest";

bool MakeKey(const std::wstring& subkey, const std::vector<std::wstring>& values) {
  base::RegKey key;
  if (key.Create(HKEY_CURRENT_USER, subkey, KEY_SET_VALUE) != ERROR_SUCCESS) return false;
  for (const std::wstring& value : values) {
    if (key.WriteString(value, L"v") != ERROR_SUCCESS) return false;
  }
  return true;
}

TEST(RecordRemovalTest, RegistryValuesGoAndEmptyKeysArePrunedUpToTheAllowedKey) {
  const std::wstring product = std::wstring(kTestRoot) + L"\\Product";
  const std::wstring deep = product + L"\\Classes\\Vela.Skin\\shell";
  const std::wstring kept = product + L"\\Kept";
  const std::wstring foreign = std::wstring(kTestRoot) + L"\\Foreign";
  ASSERT_TRUE(MakeKey(deep, {L"", L"Name"}));
  ASSERT_TRUE(MakeKey(kept, {L"Listed", L"UserSetting"}));
  ASSERT_TRUE(MakeKey(foreign, {L"Value"}));

  RegistryScope scope;
  scope.AllowKey(RegistryRoot::kCurrentUser, product);
  std::vector<RecordKey> keys(4);
  keys[0] = {RegistryRoot::kCurrentUser, deep, {L"", L"Name"}};
  keys[1] = {RegistryRoot::kCurrentUser, kept, {L"Listed"}};
  keys[2] = {RegistryRoot::kCurrentUser, foreign, {L"Value"}};
  keys[3] = {RegistryRoot::kCurrentUser, product + L"\\Missing", {L"x"}};
  test::ScopedLogCapture log;
  RemoveRecordedKeys(keys, scope);

  const std::wstring root = std::wstring(L"HKEY_CURRENT_USER\\") + kTestRoot;
  const test::RegistryExport exported = test::ExportRegistryKey(root);
  EXPECT_EQ(0u, exported.count(root + L"\\Product\\Classes"));
  EXPECT_EQ(L"<absent>", test::ExportedValue(exported, root + L"\\Product\\Kept", L"Listed"));
  EXPECT_EQ(L"v", test::ExportedValue(exported, root + L"\\Product\\Kept", L"UserSetting"));
  EXPECT_EQ(L"v", test::ExportedValue(exported, root + L"\\Foreign", L"Value"));
  EXPECT_EQ(1, log.CountLinesWith({"removal refused: registry key",
                                   "HKCU\\Software\\OrvaneRemovalTest\\Foreign",
                                   "outside the keys"}));
  EXPECT_EQ(1, log.CountLinesWith({"open key:HKCU\\Software\\OrvaneRemovalTest\\Product\\Missingfailed"}));

  // Once the kept value goes too, the allowed key itself is pruned, its
  // empty parent above the allowed key is not.
  ::RegDeleteKeyW(HKEY_CURRENT_USER, foreign.c_str());
  RemoveRecordedKeys({{RegistryRoot::kCurrentUser, kept, {L"UserSetting"}}}, scope);
  const test::RegistryExport after = test::ExportRegistryKey(root);
  EXPECT_EQ(1u, after.count(root));
  EXPECT_EQ(0u, after.count(root + L"\\Product"));
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestRoot);
}

}  // namespace
}  // namespace install
