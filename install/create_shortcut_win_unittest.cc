// CreateShortcut in the prefix's real special folders; every link is loaded
// back through the shell's link object.

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/scoped_com_apartment.h"
#include "base/scoped_com_ptr_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "shell/shell_link_win.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/shell_folder_win.h"
#include "tests/test_support/uninstall_record_entries.h"
#include "uninstall_record/uninstall_record_reader.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace install {
namespace {

// What a link reads back as. The target default "<no link>" makes a missing or unreadable link
// show up in the failure message instead of matching an empty string.
struct LoadedLink {
  std::wstring target = L"<no link>";
  std::wstring working_directory;
  std::wstring icon;
  // -1 until GetIconLocation writes it, so an index of 0 in a test was read from the link.
  int icon_index = -1;
  WORD hotkey = 0;
};

// Loads |link_path| through CLSID_ShellLink and IPersistFile; on any creation or load failure it
// returns the defaults.
LoadedLink Load(const std::wstring& link_path) {
  LoadedLink loaded;
  base::ScopedComPtr<IShellLinkW> link;
  base::ScopedComPtr<IPersistFile> file;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IShellLinkW, link.ReceiveVoid())) ||
      FAILED(link.QueryInto(&file, IID_IPersistFile)) ||
      FAILED(file->Load(link_path.c_str(), STGM_READ)))
    return loaded;
  wchar_t buffer[MAX_PATH] = {};
  // SLGP_RAWPATH asks for the path as stored, without expanding environment strings.
  link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
  loaded.target = buffer;
  // Wine keeps only an ANSI copy of the path beside the item id list, so a
  // path outside the code page reads back from the list, as the shell
  // resolves the link.
  LPITEMIDLIST id_list = nullptr;
  if (SUCCEEDED(link->GetIDList(&id_list)) && id_list) {
    if (::SHGetPathFromIDListW(id_list, buffer)) loaded.target = buffer;
    ::CoTaskMemFree(id_list);
  }
  // Cleared before each getter, so a getter that writes nothing leaves an empty string rather than
  // the previous field's text.
  buffer[0] = 0;
  link->GetWorkingDirectory(buffer, MAX_PATH);
  loaded.working_directory = buffer;
  buffer[0] = 0;
  link->GetIconLocation(buffer, MAX_PATH, &loaded.icon_index);
  loaded.icon = buffer;
  // The hotkey lets SecondRunUpdatesTheLinksInPlace see whether an update kept a field the task
  // never sets.
  link->GetHotkey(&loaded.hotkey);
  return loaded;
}

// Each test gets a client executable and an uninstaller in a temp install folder with spaces and
// non-ASCII characters, plus the real special folders the task writes into.
class CreateShortcutTest : public testing::Test {
 protected:
  void SetUp() override {
    // The shell link objects, in the task and in Load, need a COM apartment on this thread.
    ASSERT_TRUE(apartment_.Succeeded());
    install_dir_ = base::JoinPath(temp_.path(), L"Program Files\\Orvane 软件\\Vela 2013");
    target_ = base::JoinPath(install_dir_, L"Bin\\Vela.exe");
    uninstaller_ = base::JoinPath(install_dir_, L"VelaUninst.exe");
    ASSERT_TRUE(base::EnsureDirectory(base::DirName(target_)));
    // The task checks only that these files exist, so two bytes each suffice.
    ASSERT_TRUE(base::WriteStringToFile(target_, "MZ"));
    ASSERT_TRUE(base::WriteStringToFile(uninstaller_, "MZ"));
    setup::SetupContext::SetWString("InstallPath", install_dir_);
    // The same path the task builds from CSIDL_APPDATA and setup::kQuickLaunchFolder.
    quick_launch_ = base::JoinPath(test::ShellFolder(CSIDL_APPDATA),
                                   L"Microsoft\\Internet Explorer\\Quick Launch");
    desktop_ = test::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    programs_ = test::ShellFolder(CSIDL_COMMON_PROGRAMS);
    // The menu folder the task writes below CSIDL_COMMON_PROGRAMS.
    menu_ = base::JoinPath(programs_, L"Orvane软件\\Vela2013");
  }
  // The special folders are real and outlive the temp folder. After each test, every link a test
  // may make, the sibling's included, is removed, along with the whole maker menu folder.
  void TearDown() override {
    for (const std::wstring& path :
         {base::JoinPath(quick_launch_, L"OrvaneVela.lnk"),
          base::JoinPath(quick_launch_, L"OrvaneLumo.lnk"),
          base::JoinPath(desktop_, L"OrvaneVela.lnk"),
          base::JoinPath(programs_, L"Orvane软件")})
      base::DeletePathRecursively(path);
  }

  // Every client link must point at Bin\Vela.exe, start in Bin, and take its icon from the
  // executable at index 0.
  void ExpectClientLink(const std::wstring& link) {
    SCOPED_TRACE(base::WideToUTF8(link));
    const LoadedLink loaded = Load(link);
    EXPECT_EQ(base::WideToUTF8(target_), base::WideToUTF8(loaded.target));
    EXPECT_EQ(base::WideToUTF8(base::DirName(target_)),
              base::WideToUTF8(loaded.working_directory));
    EXPECT_EQ(base::WideToUTF8(target_), base::WideToUTF8(loaded.icon));
    EXPECT_EQ(0, loaded.icon_index);
  }

  // Declared first, so it is destroyed last, after the apartment and the temp folder.
  base::AtExitManager exit_manager_;
  base::ScopedComApartment apartment_{base::ScopedComApartment::Mode::kApartmentThreaded};
  test::ScopedTempDir temp_;
  std::wstring install_dir_, target_, uninstaller_;
  std::wstring quick_launch_, desktop_, programs_, menu_;
};

// With a fresh record, no Quick Launch folders and an old product's menu folder present, checks
// all four links, the old folder's removal and both parts of the record.
TEST_F(CreateShortcutTest, AllFourLinksAndTheRecord) {
  const std::wstring record_path = base::JoinPath(temp_.path(), L"Uninstall.xml");
  ASSERT_TRUE(UninstallXMLBuilder::GetInstance()->OpenRecord(record_path));
  // A system without Quick Launch, as Wine's prefix comes.
  const std::wstring browser = base::DirName(quick_launch_);
  // Deleting Internet Explorer with Quick Launch inside makes the task create both folders for the
  // link.
  base::DeletePathRecursively(browser);
  // The old product's menu folder holds a file, so it must be removed with its contents.
  const std::wstring old_menu = base::JoinPath(programs_, L"Orvane软件\\Lumo2012");
  ASSERT_TRUE(base::EnsureDirectory(old_menu));
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(old_menu, L"Lumo.lnk"), "x"));

  test::RunTask("CreateShortcut");
  ExpectClientLink(base::JoinPath(quick_launch_, L"OrvaneVela.lnk"));
  ExpectClientLink(base::JoinPath(desktop_, L"OrvaneVela.lnk"));
  ExpectClientLink(base::JoinPath(menu_, L"OrvaneVela.lnk"));
  // The uninstall link has only a target: its working folder and icon read back empty.
  const LoadedLink uninstall = Load(base::JoinPath(menu_, L"卸载OrvaneVela.lnk"));
  EXPECT_EQ(base::WideToUTF8(uninstaller_), base::WideToUTF8(uninstall.target));
  EXPECT_EQ(L"", uninstall.working_directory);
  EXPECT_EQ(L"", uninstall.icon);
  EXPECT_FALSE(base::PathExists(old_menu)) << "the old menu folder goes";

  // Neither the Quick Launch nor the desktop link enters the record; only the two menu links, the
  // menu folder and the maker folder do, in that order.
  UninstallXMLBuilder::GetInstance()->Save();
  EXPECT_EQ((std::vector<std::wstring>{
                L"File " + menu_ + L"\\OrvaneVela.lnk",
                L"File " + menu_ + L"\\卸载OrvaneVela.lnk",
                L"Dir " + menu_,
                L"Dir " + base::JoinPath(programs_, L"Orvane软件"),
            }),
            test::UninstallRecordEntries(record_path));
  // The Quick Launch folders the link made are the installation's too, in
  // the section only the uninstaller reads.
  UninstallRecord record;
  ASSERT_EQ(RecordReadResult::kOk, ReadUninstallRecord(record_path, &record));
  // Parent first: the Internet Explorer folder, then Quick Launch, as MissingFolders listed them
  // before they were made.
  EXPECT_EQ((std::vector<std::wstring>{browser, quick_launch_}), record.created_dirs);
}

// Without the uninstaller there is no link to it, and none in the record;
// the rest is made as usual.
TEST_F(CreateShortcutTest, MissingUninstallerMakesNoUninstallLink) {
  // A fresh record, so that the absence of an uninstall link entry can be checked.
  const std::wstring record_path = base::JoinPath(temp_.path(), L"Uninstall.xml");
  ASSERT_TRUE(UninstallXMLBuilder::GetInstance()->OpenRecord(record_path));
  ASSERT_TRUE(base::DeleteFileNonRecursive(uninstaller_));
  test::ScopedLogCapture log;
  test::RunTask("CreateShortcut");
  // Exactly one line, matched on the message the task writes for a missing uninstaller.
  EXPECT_EQ(1, log.CountLinesWith({"LumoUninst.exe not exist"}));
  EXPECT_FALSE(base::PathExists(base::JoinPath(menu_, L"卸载OrvaneVela.lnk")));
  ExpectClientLink(base::JoinPath(menu_, L"OrvaneVela.lnk"));
  ExpectClientLink(base::JoinPath(desktop_, L"OrvaneVela.lnk"));
  UninstallXMLBuilder::GetInstance()->Save();
  // The menu folder entries are still made, though the uninstall link is not.
  EXPECT_EQ((std::vector<std::wstring>{
                L"File " + menu_ + L"\\OrvaneVela.lnk",
                L"Dir " + menu_,
                L"Dir " + base::JoinPath(programs_, L"Orvane软件"),
            }),
            test::UninstallRecordEntries(record_path));
}

// Each link follows the wizard's choice, else what the checks found, else
// it is made; the desktop and the quick launch each have their own keys.
TEST_F(CreateShortcutTest, ChoicesFallBackToWhatTheChecksFound) {
  const std::wstring desktop_link = base::JoinPath(desktop_, L"OrvaneVela.lnk");
  const std::wstring quick_link = base::JoinPath(quick_launch_, L"OrvaneVela.lnk");
  // The sibling client's link, which a declined quick launch link removes.
  const std::wstring sibling_link = base::JoinPath(quick_launch_, L"OrvaneLumo.lnk");
  // kUnset leaves the key out of the context, so Wanted falls through to the next source.
  constexpr int kUnset = -1;
  // Each row gives the desktop choice and finding, the Quick Launch choice and finding, and
  // whether each link should exist. In row two, desktop choice unset and finding 0 mean no desktop
  // link, while Quick Launch finding 1 means that link is made. In row four, desktop choice 1
  // overrules finding 0.
  const struct {
    int choice_desktop, found_desktop, choice_quick, found_quick;
    bool desktop, quick;
  } kCases[] = {
      {kUnset, kUnset, kUnset, kUnset, true, true},
      {kUnset, 0, kUnset, 1, false, true},
      {kUnset, 1, kUnset, 0, true, false},
      {1, 0, kUnset, 0, true, false},
      {kUnset, 0, 1, 0, false, true},
      {0, kUnset, kUnset, kUnset, false, true},
      {kUnset, kUnset, 0, kUnset, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "desktop " << c.choice_desktop << "/" << c.found_desktop
                                    << ", quick launch " << c.choice_quick << "/"
                                    << c.found_quick);
    base::AtExitManager::ProcessCallbacksNow();  // No key set from the case before.
    // InstallPath was cleared with the other keys, so it is set again for each case.
    setup::SetupContext::SetWString("InstallPath", install_dir_);
    const std::pair<const char*, int> keys[] = {
        {"CreateShortcutDesktop", c.choice_desktop}, {"ShortcutDesktop", c.found_desktop},
        {"CreateShortcutQuickLaunch", c.choice_quick}, {"ShortcutQuickLaunch", c.found_quick}};
    for (const auto& [key, value] : keys)
      if (value != kUnset) setup::SetupContext::SetInt(key, value);
    // Both links are removed first, so each case shows only what this run made.
    base::DeleteFileNonRecursive(desktop_link);
    base::DeleteFileNonRecursive(quick_link);
    ASSERT_TRUE(base::EnsureDirectory(quick_launch_));
    // The sibling's link is rewritten for each case; it survives exactly when the Quick Launch
    // link is wanted, since declining deletes it.
    ASSERT_TRUE(base::WriteStringToFile(sibling_link, "old"));
    test::RunTask("CreateShortcut");
    EXPECT_EQ(c.desktop, base::PathExists(desktop_link)) << "desktop link";
    EXPECT_EQ(c.quick, base::PathExists(quick_link)) << "quick launch link";
    EXPECT_EQ(c.quick, base::PathExists(sibling_link)) << "the sibling's quick launch link";
  }
}

TEST_F(CreateShortcutTest, SecondRunUpdatesTheLinksInPlace) {
  // The first run creates the desktop link with the task's properties.
  test::RunTask("CreateShortcut");
  const std::wstring desktop_link = base::JoinPath(desktop_, L"OrvaneVela.lnk");
  // A field the task never sets survives an update but not a new link.
  const WORD kHotkey = MAKEWORD('V', HOTKEYF_CONTROL | HOTKEYF_ALT);
  ShellLinkProperties other;
  other.target = L"C:\\elsewhere\\Old.exe";
  // Rewritten as a new link (false) aimed elsewhere, so the second run must restore the target.
  ASSERT_EQ(S_OK, WriteShellLink(desktop_link, other, false));
  {
    base::ScopedComPtr<IShellLinkW> link;
    base::ScopedComPtr<IPersistFile> file;
    ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkW, link.ReceiveVoid()));
    ASSERT_EQ(S_OK, link.QueryInto(&file, IID_IPersistFile));
    // Loaded read-write so the hotkey can be saved into the same file.
    ASSERT_EQ(S_OK, file->Load(desktop_link.c_str(), STGM_READWRITE));
    // The hotkey word carries 'V' in its low byte and the Ctrl and Alt flags in its high byte.
    ASSERT_EQ(S_OK, link->SetHotkey(kHotkey));
    ASSERT_EQ(S_OK, file->Save(desktop_link.c_str(), TRUE));
  }
  // Confirms the hotkey is on disk before the task runs again.
  ASSERT_EQ(kHotkey, Load(desktop_link).hotkey);
  test::RunTask("CreateShortcut");
  // The update put back the client's target, working folder and icon.
  ExpectClientLink(desktop_link);
  // The hotkey the task never sets is still there, so the link was updated, not recreated.
  EXPECT_EQ(kHotkey, Load(desktop_link).hotkey);
}

// All four keys are set, the choices to 0 and the findings to 1, and the three links exist
// beforehand as plain files.
TEST_F(CreateShortcutTest, DeclinedLinks) {
  // The wizard's choices overrule what the checks found.
  setup::SetupContext::SetInt("CreateShortcutDesktop", 0);
  setup::SetupContext::SetInt("CreateShortcutQuickLaunch", 0);
  setup::SetupContext::SetInt("ShortcutDesktop", 1);
  setup::SetupContext::SetInt("ShortcutQuickLaunch", 1);
  ASSERT_TRUE(base::EnsureDirectory(quick_launch_));
  for (const std::wstring& path : {base::JoinPath(quick_launch_, L"OrvaneVela.lnk"),
                                   base::JoinPath(quick_launch_, L"OrvaneLumo.lnk"),
                                   base::JoinPath(desktop_, L"OrvaneVela.lnk")})
    ASSERT_TRUE(base::WriteStringToFile(path, "old"));
  test::RunTask("CreateShortcut");
  // The client's own Quick Launch link stays: a declined Quick Launch link deletes only the
  // sibling's name.
  EXPECT_TRUE(base::PathExists(base::JoinPath(quick_launch_, L"OrvaneVela.lnk")));
  EXPECT_FALSE(base::PathExists(base::JoinPath(quick_launch_, L"OrvaneLumo.lnk")));
  // The declined desktop link is removed.
  EXPECT_FALSE(base::PathExists(base::JoinPath(desktop_, L"OrvaneVela.lnk")));
  // The menu link is made whatever the choices are.
  ExpectClientLink(base::JoinPath(menu_, L"OrvaneVela.lnk"));
}

// Without Bin\Vela.exe the task stops at its first check.
TEST_F(CreateShortcutTest, MissingMainExecutableTouchesNoLink) {
  ASSERT_TRUE(base::DeleteFileNonRecursive(target_));
  ASSERT_TRUE(base::EnsureDirectory(menu_));
  const std::wstring menu_link = base::JoinPath(menu_, L"OrvaneVela.lnk");
  // An existing menu link whose content must come out of the run unchanged.
  ASSERT_TRUE(base::WriteStringToFile(menu_link, "old"));
  test::ScopedLogCapture log;
  test::RunTask("CreateShortcut");
  EXPECT_EQ(1, log.CountLinesWith({"target file not exist"}));
  std::string content;
  ASSERT_TRUE(base::ReadFileToString(menu_link, &content));
  // Still "old": the link was neither updated nor recreated.
  EXPECT_EQ("old", content);
  EXPECT_FALSE(base::PathExists(base::JoinPath(desktop_, L"OrvaneVela.lnk")));
  EXPECT_FALSE(base::PathExists(base::JoinPath(quick_launch_, L"OrvaneVela.lnk")));
  // No uninstall link either, though the uninstaller exists.
  EXPECT_FALSE(base::PathExists(base::JoinPath(menu_, L"卸载OrvaneVela.lnk")));
}

}  // namespace
}  // namespace install
