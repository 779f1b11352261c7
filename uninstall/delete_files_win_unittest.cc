// DeleteFiles against an old installation made in the prefix: the sample
// product's modules registered for real, its files and folders, a user's
// files beside them, its registry keys with a value the user added, and a
// record that lists them (or, in the hostile case, also lists what lies
// outside the product). Everything is read back through the file system,
// "reg export" and the sample programs' own markers.

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/window_property.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/shell_folder_win.h"

namespace uninstall {
namespace {

// The sample programs leave their markers under this key. Its Registered and Protection subkeys
// are read through "reg export".
constexpr wchar_t kMarkers[] = L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\SampleMarkers";
constexpr wchar_t kProductKey[] = L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\Vela2012";

// Returns 1000 when the launch fails, and otherwise the exit code after waiting at most 60
// seconds. 1001 remains only if GetExitCodeProcess fails, and a process still running reports
// STILL_ACTIVE. SetUp requires 0.
DWORD RunAndWait(const std::wstring& program, const std::vector<std::wstring>& args) {
  base::ScopedHandle process;
  base::LaunchOptions options;
  options.process = &process;
  if (base::LaunchProcess(program, args, options) != 0) return 1000;
  ::WaitForSingleObject(process.Get(), 60000);
  DWORD code = 1001;
  ::GetExitCodeProcess(process.Get(), &code);
  return code;
}

// Creates the key when needed and writes "v", the value later expectations look for to prove it
// was left alone.
bool SetValue(HKEY root, const std::wstring& subkey, const std::wstring& name) {
  base::RegKey key;
  return key.Create(root, subkey, KEY_SET_VALUE) == ERROR_SUCCESS &&
         key.WriteString(name, L"v") == ERROR_SUCCESS;
}

// Escapes only '"' and '&', enough for paths inside a double-quoted attribute: "a&b" becomes
// "a&amp;b". The hostile rows write "&gt;" themselves.
std::string Attr(const std::wstring& text) {
  std::string out;
  for (char c : base::WideToUTF8(text)) {
    if (c == '"') out += "&quot;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

// An installation of the old version in "<temp>\Old Vela", registered and
// with its keys written, plus what the user added.
class OldInstallation : public testing::Test {
 protected:
  void SetUp() override {
    install_ = base::JoinPath(temp_.path(), L"Old Vela");
    appdata_ = test::ShellFolder(CSIDL_APPDATA);
    bin_ = base::JoinPath(install_, L"Bin");
    // The sample programs come from the staged payload, so real registration code runs against
    // them.
    ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, L"Files/Bin/VelaPlatform.exe"),
                               base::JoinPath(bin_, L"VelaPlatform.exe")));
    ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, L"Files/Bin/VelaChat.dll"),
                               base::JoinPath(bin_, L"VelaChat.dll")));
    ASSERT_TRUE(
        test::CopyInto(test::StagedPayloadPath(101, L"Files/LumoProtect/Bin/LumoProtect.exe"),
                       base::JoinPath(install_, L"LumoProtect\\Bin\\LumoProtect.exe")));
    // A recorded document whose name is outside ASCII, so the record's attribute must carry it
    // intact.
    ASSERT_TRUE(test::WriteFile(base::JoinPath(install_, L"Docs\\使用说明.txt")));
    // Data is a recorded folder, but mine.txt is no recorded file, so the folder is not empty and
    // stays.
    ASSERT_TRUE(test::WriteFile(base::JoinPath(install_, L"Data\\mine.txt")));  // the user's
    ASSERT_TRUE(test::WriteFile(Emoticons()));
    ASSERT_TRUE(
        test::WriteFile(base::JoinPath(appdata_, L"Orvane\\Vela\\notes.txt")));  // the user's
    ASSERT_TRUE(test::WriteFile(Skin()));
    // Not in the record; the task removes it by its fixed name.
    ASSERT_TRUE(test::WriteFile(base::JoinPath(appdata_, L"Orvane\\Lumo\\rdo.cache")));
    ASSERT_TRUE(test::WriteFile(DesktopShortcut()));
    ASSERT_TRUE(test::WriteFile(QuickLaunchShortcut()));

    // Registration is real, and LumoProtect.exe "/fp enable" sets the Protection marker that
    // ExpectKeptAround reads back.
    ASSERT_EQ(0u, RunAndWait(base::JoinPath(bin_, L"VelaPlatform.exe"), {L"/RegServer"}));
    ASSERT_EQ(0u, RunAndWait(base::JoinPath(test::ShellFolder(CSIDL_SYSTEM), L"regsvr32.exe"),
                             {L"/s", base::JoinPath(bin_, L"VelaChat.dll")}));
    ASSERT_EQ(0u, RunAndWait(base::JoinPath(install_, L"LumoProtect\\Bin\\LumoProtect.exe"),
                             {L"/fp enable"}));
    // The DLL's path in the markers shows it is registered, so a later "<absent>" proves
    // unregistration.
    ASSERT_EQ(base::WideToUTF8(base::JoinPath(bin_, L"VelaChat.dll")),
              base::WideToUTF8(Registered(L"VelaChat.dll")));

    // Install and version are recorded values. UserChoice is not, and it must survive in the same
    // key.
    for (const wchar_t* name : {L"Install", L"version", L"UserChoice"})
      ASSERT_TRUE(SetValue(HKEY_LOCAL_MACHINE, L"Software\\Orvane\\Vela2012", name));
    ASSERT_TRUE(SetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\Vela.Skin\\DefaultIcon", L""));
    ASSERT_TRUE(SetValue(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vela2012", L"nUpdateType"));

    // The trailing separator goes through the task's stripping. Desktop 0 and quick launch 1 make
    // the task remove the desktop link and leave the quick-launch one.
    setup::SetupContext::SetString("PreviousInstallType", "NewSetup");
    setup::SetupContext::SetWString("PreviousInstallPath", install_ + L"\\");
    // The backup record is looked for below this folder; only the backup test puts one there.
    setup::SetupContext::SetWString("SetupTempPath", base::JoinPath(temp_.path(), L"STemp"));
    setup::SetupContext::SetInt("CreateShortcutDesktop", 0);
    setup::SetupContext::SetInt("CreateShortcutQuickLaunch", 1);
  }

  std::wstring Emoticons() const {
    return base::JoinPath(appdata_, L"Orvane\\Vela\\Emoticons\\default.txt");
  }
  std::wstring Skin() const {
    return base::JoinPath(appdata_, L"Orvane\\Lumo\\Skins\\system\\skin.xml");
  }
  std::wstring DesktopShortcut() const {
    return base::JoinPath(test::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY), L"OrvaneVela.lnk");
  }
  std::wstring QuickLaunchShortcut() const {
    return base::JoinPath(appdata_,
                          L"Microsoft\\Internet Explorer\\Quick Launch\\OrvaneVela.lnk");
  }
  // Tests expect "<absent>" for a value that is gone.
  std::wstring Registered(const wchar_t* name) const {
    const std::wstring key = std::wstring(kMarkers) + L"\\Registered";
    return test::ExportedValue(test::ExportRegistryKey(key), key, name);
  }

  // The rows of the old version's record, as its setup wrote them.
  std::string ProductRows(const char* version = "1.0") const {
    // The record holds five file rows and eight folder rows, including the installation folder and
    // Data, which keep user files. It also has three registry keys and three modules with their
    // unregister arguments. |version| fills the Version row, and "2.0" makes the reader log
    // "version num = 2.0".
    std::string files;
    for (const std::wstring& file :
         {base::JoinPath(bin_, L"VelaPlatform.exe"), base::JoinPath(bin_, L"VelaChat.dll"),
          base::JoinPath(install_, L"LumoProtect\\Bin\\LumoProtect.exe"),
          base::JoinPath(install_, L"Docs\\使用说明.txt"), Emoticons()}) {
      files += "<File path=\"" + Attr(file) + "\"/>";
    }
    for (const std::wstring& dir :
         {install_, bin_, base::JoinPath(install_, L"LumoProtect"),
          base::JoinPath(install_, L"LumoProtect\\Bin"), base::JoinPath(install_, L"Docs"),
          base::JoinPath(install_, L"Data"), base::JoinPath(appdata_, L"Orvane\\Vela"),
          base::JoinPath(appdata_, L"Orvane\\Vela\\Emoticons")}) {
      files += "<Dir path=\"" + Attr(dir) + "\"/>";
    }
    // The placeholders stand as written: "$intallpath$" in two module rows and "$installpath$" in
    // the LumoProtect row.
    return std::string("<Version versionnum=\"") + version + "\"/><Files>" + files +
           "</Files>"
           "<Registry>"
           "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Orvane\\Vela2012\">"
           "<Value name=\"Install\" type=\"Str\" data=\"$intallpath$\"/>"
           "<Value name=\"version\" type=\"Str\" data=\"$setupversion$\"/></Key>"
           "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Classes\\Vela.Skin\\DefaultIcon\">"
           "<Value name=\"@\" type=\"Str\" data=\"x\"/></Key>"
           "<Key rootkey=\"HKCU\" subkey=\"SOFTWARE\\Orvane\\Vela2012\">"
           "<Value name=\"nUpdateType\" type=\"DWord\" data=\"1\"/></Key>"
           "</Registry>"
           "<Regsvr>"
           "<Moudle type=\"EXE\" path=\"$installpath$\\LumoProtect\\Bin\\LumoProtect.exe\""
           " install_arg=\"/fp enable\" uninstall_arg=\"/fp disable\"/>"
           "<Moudle type=\"EXE\" path=\"$intallpath$\\Bin\\VelaPlatform.exe\""
           " install_arg=\"/RegServer\" uninstall_arg=\"/UnregServer\"/>"
           "<Moudle type=\"DLL\" path=\"$intallpath$\\Bin\\VelaChat.dll\"/>"
           "</Regsvr>";
  }

  static std::string Record(const std::string& rows) {
    return "<Uninstall>" + rows + "</Uninstall>";
  }

  // What the old version left that the removal must take.
  void ExpectProductRemoved() {
    // A VelaPlatform marker holding "/UnregServer" shows the record's own argument ran. In the
    // product key only recorded values go, so UserChoice keeps that key. The Vela.Skin key and the
    // HKCU product key, left empty, are removed.
    EXPECT_FALSE(base::PathExists(bin_));
    EXPECT_FALSE(base::PathExists(base::JoinPath(install_, L"Docs")));
    EXPECT_FALSE(base::PathExists(base::JoinPath(install_, L"LumoProtect")));
    EXPECT_FALSE(base::PathExists(base::JoinPath(appdata_, L"Orvane\\Vela\\Emoticons")));
    EXPECT_EQ(L"<absent>", Registered(L"VelaChat.dll"));
    EXPECT_EQ(L"<absent>", Registered(L"VelaPlatform.exe"));
    EXPECT_NE(std::string::npos, test::SampleMarker(L"VelaPlatform.exe").find("/UnregServer"));
    const test::RegistryExport product = test::ExportRegistryKey(kProductKey);
    EXPECT_EQ(L"<absent>", test::ExportedValue(product, kProductKey, L"Install"));
    EXPECT_EQ(L"v", test::ExportedValue(product, kProductKey, L"UserChoice"));
    EXPECT_TRUE(test::ExportRegistryKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Vela.Skin")
                    .empty());
    EXPECT_TRUE(test::ExportRegistryKey(L"HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vela2012")
                    .empty());
  }

  // What belongs to the user or lies outside the product.
  void ExpectKeptAround() {
    // The user's files and the skin file below application data stay. The protection marker still
    // reads "enable", so the LumoProtect row's "/fp disable" never reached the program.
    EXPECT_TRUE(base::PathExists(base::JoinPath(install_, L"Data\\mine.txt")));
    EXPECT_TRUE(base::PathExists(base::JoinPath(appdata_, L"Orvane\\Vela\\notes.txt")));
    EXPECT_TRUE(base::PathExists(Skin()));
    // The protection service was never told to switch off.
    const std::wstring protection = std::wstring(kMarkers) + L"\\Protection";
    EXPECT_EQ(L"enable", test::ExportedValue(test::ExportRegistryKey(protection),
                                             protection, L"fp"));
  }

  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
  std::wstring install_, appdata_, bin_;
};

TEST_F(OldInstallation, UpgradeRemovesWhatTheRecordListsAndKeepsTheUsers) {
  // The record lies in the installation folder, so the task reads it and removes it last.
  const std::wstring record = base::JoinPath(install_, L"Uninstall.xml");
  ASSERT_TRUE(test::WriteFile(record, Record(ProductRows())));
  test::ScopedLogCapture log;
  test::RunTask("DeleteFiles");

  ExpectProductRemoved();
  ExpectKeptAround();
  EXPECT_FALSE(base::PathExists(record));
  EXPECT_FALSE(base::PathExists(DesktopShortcut()));  // not made again
  EXPECT_TRUE(base::PathExists(QuickLaunchShortcut()));  // made again: left
  EXPECT_FALSE(base::PathExists(base::JoinPath(appdata_, L"Orvane\\Lumo\\rdo.cache")));
  // The HKCU product key went, its parent above the document's key stays.
  EXPECT_FALSE(test::ExportRegistryKey(L"HKEY_CURRENT_USER\\SOFTWARE\\Orvane").empty());
  std::wstring title;
  // Read back under the context key spelled "ProcressTitle".
  setup::SetupContext::GetWString("ProcressTitle", &title);
  EXPECT_EQ(L"正在卸载已安装版本...", title);
  // A record of product rows alone gives no refusal line.
  EXPECT_EQ(0, log.CountLinesWith({"removal refused"}));
}

// A notify window as the client's updater would give one: every progress
// value it is sent, in order.
class ProgressRecorder {
 public:
  // The window class is registered once, by the first construction, through the static local. The
  // window keeps a pointer to values_, so the object must not move, and the deleted copy
  // operations leave no way to move it.
  ProgressRecorder() {
    static const ATOM atom = [] {
      WNDCLASSW window_class = {};
      window_class.lpfnWndProc = &ProgressRecorder::Proc;
      window_class.hInstance = ::GetModuleHandleW(nullptr);
      window_class.lpszClassName = L"OrvaneRemovalProgressRecorder";
      return ::RegisterClassW(&window_class);
    }();
    window_ = ::CreateWindowW(MAKEINTATOM(atom), L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&values_));
  }
  ~ProgressRecorder() { ::DestroyWindow(window_); }
  ProgressRecorder(const ProgressRecorder&) = delete;
  ProgressRecorder& operator=(const ProgressRecorder&) = delete;

  HWND hwnd() const { return window_; }
  const std::vector<uint32_t>& values() const { return values_; }

 private:
  // GWLP_USERDATA is zero until SetWindowLongPtrW runs, so messages sent during creation go to
  // DefWindowProcW. A value counts only for WM_COPYDATA with dwData 1 and exactly four bytes, and
  // the message is checked before lparam is read as a COPYDATASTRUCT.
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* values =
        reinterpret_cast<std::vector<uint32_t>*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    if (values && message == WM_COPYDATA && copy->dwData == 1 &&
        copy->cbData == sizeof(uint32_t)) {
      values->push_back(*static_cast<const uint32_t*>(copy->lpData));
      return TRUE;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  }

  HWND window_ = nullptr;
  std::vector<uint32_t> values_;
};

// The removal moves the bar once per recorded file, with the file's
// zero-based row and the row count, in the removal's part of the bar: on a
// notify window's overall bar that is 18 % to 20 % (5400 to 6000 of 30000),
// so the five files of the record give 5400 + 600 * row / 5.
TEST_F(OldInstallation, RemovalReportsItsProgressPerFile) {
  ASSERT_TRUE(test::WriteFile(base::JoinPath(install_, L"Uninstall.xml"), Record(ProductRows())));
  ProgressRecorder notify;
  // NotifyMode 1 and the stored handle send the progress to this window as WM_COPYDATA.
  setup::SetupContext::SetInt("NotifyMode", 1);
  setup::StoreWindowProperty("NotifyWindowsHandle", notify.hwnd());
  test::RunTask("DeleteFiles");
  // Row 3 of 5 gives 5400 + 600 * 3 / 5 = 5760. The last row gives 5880, not 6000, because the
  // index is zero-based.
  EXPECT_EQ((std::vector<uint32_t>{5400, 5520, 5640, 5760, 5880}), notify.values());
  ExpectProductRemoved();
}

// Every hostile row must be refused in exactly one line with its reason, while the product rows in
// the same record are still removed.
TEST_F(OldInstallation, HostileRecordTouchesNothingOutsideTheProduct) {
  const std::wstring system_file =
      base::JoinPath(test::ShellFolder(CSIDL_SYSTEM), L"orvane_probe.dll");
  const std::wstring outside = base::JoinPath(temp_.path(), L"Outside\\keep.txt");
  const std::wstring pwned = base::JoinPath(temp_.path(), L"pwned.txt");
  ASSERT_TRUE(test::WriteFile(system_file));
  ASSERT_TRUE(test::WriteFile(outside));
  ASSERT_TRUE(SetValue(HKEY_LOCAL_MACHINE,
                       L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", L"Keep"));
  ASSERT_TRUE(SetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\OrvaneOther", L"Keep"));
  // The ".." path names a real file outside the installation and is refused as not plain rather
  // than resolved. Skin() lies below a permanent path. "&gt;" decodes to '>', so a run of cmd.exe
  // would create the pwned file.
  const std::string hostile =
      "<Files>"
      "<File path=\"" + Attr(system_file) + "\"/>"
      "<File path=\"" + Attr(install_ + L"\\Bin\\..\\..\\Outside\\keep.txt") + "\"/>"
      "<File path=\"" + Attr(Skin()) + "\"/>"
      "<Dir path=\"" + Attr(test::ShellFolder(CSIDL_SYSTEM)) + "\"/>"
      "</Files>"
      "<Registry>"
      "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\">"
      "<Value name=\"Keep\" type=\"Str\" data=\"\"/></Key>"
      "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\OrvaneOther\">"
      "<Value name=\"Keep\" type=\"Str\" data=\"\"/></Key>"
      "</Registry>"
      "<Regsvr>"
      "<Moudle type=\"EXE\" path=\"" +
      Attr(base::JoinPath(test::ShellFolder(CSIDL_SYSTEM), L"cmd.exe")) +
      "\" uninstall_arg=\"/c echo pwned&gt;" + Attr(pwned) + "\"/>"
      "<Moudle type=\"DLL\" path=\"$intallpath$\\..\\Outside\\evil.dll\"/>"
      "</Regsvr>";
  ASSERT_TRUE(
      test::WriteFile(base::JoinPath(install_, L"Uninstall.xml"), Record(ProductRows() + hostile)));
  test::ScopedLogCapture log;
  test::RunTask("DeleteFiles");

  ExpectProductRemoved();
  ExpectKeptAround();
  EXPECT_TRUE(base::PathExists(system_file));
  EXPECT_TRUE(base::PathExists(outside));
  EXPECT_FALSE(base::PathExists(pwned));
  const std::wstring run = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  EXPECT_EQ(L"v", test::ExportedValue(test::ExportRegistryKey(run), run, L"Keep"));
  const std::wstring other = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\OrvaneOther";
  EXPECT_EQ(L"v", test::ExportedValue(test::ExportRegistryKey(other), other, L"Keep"));
  // Each entry gives the kind of row, a piece of its path and the reason its log line must carry.
  const struct {
    const char* what;
    const char* path;
    const char* reason;
  } kRefusals[] = {
      {"file", "orvane_probe.dll", "outside the folders"},
      {"file", "Outside\\keep.txt", "not a plain absolute path"},
      {"file", "skin.xml", "below a permanent path"},
      {"folder", "system32", "outside the folders"},
      {"registry key", "CurrentVersion\\Run", "outside the keys"},
      {"registry key", "OrvaneOther", "outside the keys"},
      {"module", "cmd.exe", "outside the folders"},
      {"module", "evil.dll", "not a plain absolute path"},
  };
  for (const auto& r : kRefusals) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(1, log.CountLinesWith({std::string("removal refused: ") + r.what, r.path,
                                     r.reason}));
  }
  ::DeleteFileW(system_file.c_str());
}

// A record row names its module inside the installation but chooses the
// argument: anything but the registration document's own unregister
// argument is refused, and the program never runs (it would leave its
// command line in its marker).
TEST_F(OldInstallation, ARecordRowCannotChooseTheArgument) {
  // The program lies inside the installation, so only the argument can decide the refusal.
  ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, L"Files/Bin/VelaUpdate.exe"),
                             base::JoinPath(install_, L"Tools\\VelaUpdate.exe")));
  const std::string rows =
      "<Regsvr>"
      "<Moudle type=\"EXE\" path=\"$intallpath$\\Tools\\VelaUpdate.exe\""
      " uninstall_arg=\"/install C:\\evil.exe\"/>"
      "<Moudle type=\"EXE\" path=\"$intallpath$\\Tools\\VelaUpdate.exe\" uninstall_arg=\"\"/>"
      "<Moudle type=\"EXE\" path=\"$intallpath$\\Tools\\VelaUpdate.exe\""
      " uninstall_arg=\"/unregserver\"/>"
      "</Regsvr>";
  ASSERT_TRUE(
      test::WriteFile(base::JoinPath(install_, L"Uninstall.xml"), Record(ProductRows() + rows)));
  // Deleting the marker first makes an empty marker afterwards prove the program never ran.
  base::DeleteFileNonRecursive(test::SampleMarkerPath(L"VelaUpdate.exe"));
  test::ScopedLogCapture log;
  test::RunTask("DeleteFiles");

  ExpectProductRemoved();  // the document's own "/UnregServer" still runs
  EXPECT_EQ("", test::SampleMarker(L"VelaUpdate.exe"));
  // "/unregserver" differs from "/UnregServer" only in case and is still refused, so the argument
  // must match exactly.
  for (const char* argument : {"\"/install C:\\evil.exe\"", "\"\"", "\"/unregserver\""}) {
    SCOPED_TRACE(argument);
    EXPECT_EQ(1, log.CountLinesWith({"removal refused: module", "VelaUpdate.exe",
                                     std::string("argument ") + argument,
                                     "no unregister argument"}));
  }
}

// A previous installation said to lie in a drive or share root, with a
// record there that names the product's files and one of the drive's own:
// the whole drive would be the removal's, so nothing at all is removed.
TEST_F(OldInstallation, APreviousInstallationInARootRemovesNothing) {
  const std::wstring victim = L"C:\\thesis_of_the_user.docx";
  ASSERT_TRUE(test::WriteFile(victim));
  ASSERT_TRUE(test::WriteFile(L"C:\\Uninstall.xml",
                              Record(ProductRows() + "<File path=\"" + Attr(victim) + "\"/>")));
  for (const wchar_t* root : {L"C:\\", L"C:\\\\", L"c:/", L"\\\\server\\share\\"}) {
    SCOPED_TRACE(base::WideToUTF8(root));
    setup::SetupContext::SetWString("PreviousInstallPath", root);
    // Deleted in each round, so an empty marker proves no unregistration happened in that round.
    base::DeleteFileNonRecursive(test::SampleMarkerPath(L"VelaPlatform.exe"));
    test::ScopedLogCapture log;
    test::RunTask("DeleteFiles");
    EXPECT_TRUE(base::PathExists(victim));
    EXPECT_TRUE(base::PathExists(base::JoinPath(bin_, L"VelaChat.dll")));
    EXPECT_EQ(base::WideToUTF8(base::JoinPath(bin_, L"VelaChat.dll")),
              base::WideToUTF8(Registered(L"VelaChat.dll")));
    EXPECT_EQ("", test::SampleMarker(L"VelaPlatform.exe")) << "unregistered from a root";
    // A share's root is not even taken for an absolute path here.
    EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "] previous installation path \"",
                                     "nothing removed"}));
  }
  base::DeleteFileNonRecursive(L"C:\\Uninstall.xml");
  base::DeleteFileNonRecursive(victim);
}

TEST_F(OldInstallation, MissingRecordUsesTheBackupOfTheInstalledVersionAndKeepsIt) {
  ASSERT_TRUE(SetValue(HKEY_LOCAL_MACHINE, L"Software\\Orvane\\Vela2012", L"version"));
  base::RegKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, L"Software\\Orvane\\Vela2012",
                                      KEY_SET_VALUE));
  // SetUp wrote "v". A dotted version is still one plain folder name, so BackupRecordPath accepts
  // it.
  ASSERT_EQ(ERROR_SUCCESS, key.WriteString(L"version", L"52.31.0.7000.0"));
  key.Close();
  // A record of a later format: read like the first, after a line saying so.
  const std::wstring backup =
      base::JoinPath(temp_.path(), L"STemp\\Uninstall\\52.31.0.7000.0\\Uninstall.xml");
  ASSERT_TRUE(test::WriteFile(backup, Record(ProductRows("2.0"))));
  test::ScopedLogCapture log;
  test::RunTask("DeleteFiles");

  ExpectProductRemoved();
  ExpectKeptAround();
  // A backup below the setup temp folder is not the installation folder's record, so it is kept.
  EXPECT_TRUE(base::PathExists(backup));
  EXPECT_EQ(1, log.CountLinesWith({"version num = 2.0"}));
}

// SetUp's version "v" leads to "<temp>\STemp\Uninstall\v\Uninstall.xml", which does not exist. Run
// returns before any step, so even the desktop shortcut, which a removal would take, stays.
TEST_F(OldInstallation, NoRecordAndNoBackupRemovesNothing) {
  test::ScopedLogCapture log;
  test::RunTask("DeleteFiles");
  EXPECT_TRUE(base::PathExists(base::JoinPath(bin_, L"VelaChat.dll")));
  EXPECT_EQ(base::WideToUTF8(base::JoinPath(bin_, L"VelaChat.dll")),
            base::WideToUTF8(Registered(L"VelaChat.dll")));
  EXPECT_TRUE(base::PathExists(DesktopShortcut()));
  EXPECT_EQ(1, log.CountLinesWith({"no record backup"}));
}

}  // namespace
}  // namespace uninstall
