// The environment checks against the prefix's real mutexes, registry,
// service manager and Windows version switch; a standard user, whom Wine
// cannot make, comes from a stand-in administrator test.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "pre_install/check_system_version.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/wait_until.h"
#include "tests/test_support/wine_version_win.h"

namespace pre_install {
namespace {

// Carries "class|outcome file" from RunCheckInAnotherProcess to the child test; when it is unset,
// the child test skips itself.
constexpr char kChildEnv[] = "ORVANE_CHECK_CHILD";

// What a check showed and decided.
struct Outcome {
  // The exact wide text of the box, compared verbatim against the literals below.
  std::wstring shown;  // test::kNoMessageBox when it asked nothing
  // The "CheckResult" setup property after the check, such as "ResultOK" or "ResultCancel".
  std::string check_result;
  // The report's result category; it stays 0 when the check reported nothing.
  int category = 0;
  // The Windows version a child process was started with, as
  // "major.minor platform" (SystemSeen).
  std::string system;
};

// The Windows version this process reads, as Outcome::system.
std::string SystemSeen() {
  OSVERSIONINFOW info = {};
  // GetVersionExW rejects the structure unless its size field is set first.
  info.dwOSVersionInfoSize = sizeof(info);
  // The failure text lands in Outcome::system, so a failed call shows up as a mismatch in the
  // caller's comparison.
  if (!::GetVersionExW(&info)) return "GetVersionExW failed";
  // For example, major 5, minor 1 and platform 2 give "5.1 2"; win98 reads 4, 10 and 1, giving
  // "4.10 1".
  return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) +
         " " + std::to_string(info.dwPlatformId);
}

// Runs |task| on its own thread, as the flow's UI thread would, and
// answers its message box with |button|; what it showed and decided.
Outcome RunCheck(std::function<void()> task, int button = IDOK) {
  Outcome outcome;
  // RunAndAnswer returns only after the task has finished, answering the box titled kSetupCaption
  // with |button|, so the reads below see the finished check.
  outcome.shown = test::RunAndAnswer(std::move(task), test::kSetupCaption, button);
  outcome.check_result = test::StringProperty("CheckResult");
  // Read from the process-wide report singleton, whose state lasts for the lifetime of the
  // enclosing AtExitManager.
  outcome.category = data_report::InstallResult::GetInstance()->result_category();
  return outcome;
}

// The outcome a child process wrote: "result|category|system|text" in
// UTF-8. A missing or malformed file comes back as a check result that
// says so, which the caller's comparison then shows.
Outcome ReadOutcome(const std::wstring& file) {
  std::string text;
  Outcome outcome;
  if (!base::ReadFileToString(file, &text)) {
    outcome.check_result = "<the child wrote no outcome>";
    return outcome;
  }
  std::vector<size_t> bars;
  // Only the first three bars are kept, so a message text that itself contains '|' still reaches
  // the shown field whole.
  for (size_t at = text.find('|'); at != std::string::npos && bars.size() < 3;
       at = text.find('|', at + 1))
    bars.push_back(at);
  // Worked example: "ResultOK|0|6.1 2|x" has bars at 8, 10 and 16, which gives category "0",
  // system "6.1 2" and shown "x". With fewer than three bars the category is empty, and the next
  // check rejects it.
  const std::string category =
      bars.size() == 3 ? text.substr(bars[0] + 1, bars[1] - bars[0] - 1) : "";
  // Accepting digits only keeps text such as a minus sign or a word out of std::stoi.
  if (category.empty() || category.find_first_not_of("0123456789") != std::string::npos) {
    outcome.check_result = "<malformed outcome: " + text + ">";
    return outcome;
  }
  outcome.check_result = text.substr(0, bars[0]);
  outcome.category = std::stoi(category);
  outcome.system = text.substr(bars[1] + 1, bars[2] - bars[1] - 1);
  // The child wrote UTF-8, so the text is converted back to wide to match the wide literals.
  outcome.shown = base::UTF8ToWide(text.substr(bars[2] + 1));
  return outcome;
}

// A second setup process: when started by a test below with |kChildEnv|
// naming an outcome file, runs one check class as the real setup would and
// writes what it showed and decided.
TEST(CheckInAnotherProcess, RunsTheNamedCheck) {
  const std::string target = test::GetEnv(kChildEnv);
  // In an ordinary run the variable is unset, so this test only does work inside a child started
  // by RunCheckInAnotherProcess.
  if (target.empty()) GTEST_SKIP() << "only run as a child of the tests below";
  const size_t bar = target.find('|');
  const std::string class_name = target.substr(0, bar);
  // The child needs its own AtExitManager so that the setup context and the report that the check
  // writes to exist here.
  base::AtExitManager exit_manager;
  const Outcome outcome = RunCheck([&class_name] { test::RunTask(class_name); });
  // The field order must match the parse in ReadOutcome: result, category, system, then text last,
  // because the text may contain bars.
  ASSERT_TRUE(base::WriteStringToFile(
      base::UTF8ToWide(target.substr(bar + 1)),
      outcome.check_result + "|" + std::to_string(outcome.category) + "|" + SystemSeen() +
          "|" + base::WideToUTF8(outcome.shown)));
}

Outcome RunCheckInAnotherProcess(const char* class_name) {
  // The outcome file lives in this temporary folder. ReadOutcome runs before the folder's
  // destructor, so the file is read before it is removed.
  test::ScopedTempDir temp;
  const std::wstring file = base::JoinPath(temp.path(), L"outcome.txt");
  // This is an expectation rather than an assertion, so the file is still read. A child that never
  // wrote it then shows as "<the child wrote no outcome>".
  EXPECT_EQ(1, test::RunChildTests("CheckInAnotherProcess.*", 1, kChildEnv,
                                   std::string(class_name) + "|" +
                                       base::WideToUTF8(file)))
      << "the child running " << class_name << " failed or did not start";
  return ReadOutcome(file);
}

bool MutexExists(const wchar_t* name) {
  // OpenMutexW succeeds only while some process still holds a handle to the named mutex.
  // SYNCHRONIZE is enough access to open it.
  base::ScopedHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, name));
  return mutex.IsValid();
}

// Runs before the test below that takes this process's lock for good.
TEST(CheckRunningMutexTest, TheSiblingClientsSetupRefusesThisOne) {
  // Creating and owning the sibling's mutex here makes it visible to the child's check, as if that
  // setup were running.
  base::ScopedHandle sibling(::CreateMutexW(nullptr, TRUE, L"_KZ~Lumo~0824"));
  ASSERT_TRUE(sibling.IsValid());
  // Running the check in a child keeps the refusal and its mutex apart from this process.
  const Outcome outcome = RunCheckInAnotherProcess("CheckRunningMutex");
  EXPECT_EQ(L"您正在安装Lumo，请先完成或终止Lumo的安装，再安装Vela。", outcome.shown);
  EXPECT_EQ("ResultCancel", outcome.check_result);
  EXPECT_FALSE(MutexExists(L"_KZ~Vela~0824")) << "the refused setup has ended";
}

TEST(CheckRunningMutexTest, ASecondSetupIsRefusedAndTheFirstKeepsItsLock) {
  base::AtExitManager exit_manager;
  // The check runs in this process, so its mutex is held here while the child below probes it.
  test::RunTask("CheckRunningMutex");
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
  EXPECT_TRUE(MutexExists(L"_KZ~Vela~0824"));
  EXPECT_FALSE(MutexExists(L"_KZ~Lumo~0824"))
      << "the sibling's mutex is only probed";

  // The child finds the mutex held by this process and refuses to start.
  const Outcome second = RunCheckInAnotherProcess("CheckRunningMutex");
  EXPECT_EQ(L"OrvaneVela安装程序已经在运行。", second.shown);
  EXPECT_EQ("ResultCancel", second.check_result);

  EXPECT_TRUE(MutexExists(L"_KZ~Vela~0824")) << "the first run keeps its lock";
  // The child has its own setup context, so its "ResultCancel" does not overwrite this process's
  // property.
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
}

// Creates the key under HKLM if it is missing, and leaves the value in place after the test.
void SetBrowserVersion(const wchar_t* version) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              L"Software\\Microsoft\\Internet Explorer", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
  ::RegSetValueExW(key, L"Version", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(version),
                   (wcslen(version) + 1) * sizeof(wchar_t));
  ::RegCloseKey(key);
}

// The expected text when the OS is refused, category 5 in the cases below.
constexpr wchar_t kUnsupported[] =
    L"您的操作系统不能支持OrvaneVela2013，您需要升级到Windows 2000 "
    L"sp2或以上的操作系统才能使用OrvaneVela2013。";
// The expected text when the browser is too old, category 7 in the cases below.
constexpr wchar_t kOldBrowser[] =
    L"您的IE浏览器版本太低，您需要升级到IE6.0或以上的版本才能使用OrvaneVela2013。";

TEST(CheckSystemVersionTest, WinesVersionSwitchDecides) {
  const struct {
    const wchar_t* wine_version;
    const char* system;  // what the child reads: "major.minor platform"
    const wchar_t* browser;
    const wchar_t* shown;
    const char* check_result;
    int category;
  } kCases[] = {
      {L"win2k", "5.0 2", L"6.0.2800.1106", kUnsupported, "ResultCancel", 5},
      {L"win98", "4.10 1", L"6.0.2800.1106", kUnsupported, "ResultCancel", 5},
      {L"winxp", "5.1 2", L"5.5.0.0", kOldBrowser, "ResultCancel", 7},
      {L"winxp", "5.1 2", L"6.0.2900.5512", test::kNoMessageBox, "ResultOK", 0},
      {L"win2003", "5.2 2", L"6.0.3790.1830", test::kNoMessageBox, "ResultOK", 0},
      // Vista and later do not ask the browser; the real token call finds
      // Wine's administrator.
      {L"win7", "6.1 2", L"5.0", test::kNoMessageBox, "ResultOK", 0},
  };
  // However the cases end, the processes of later tests start under the
  // prefix's own version again.
  struct BackToWin7 {
    // The destructor also runs when an ASSERT in the loop returns early, so later child processes
    // read win7 again.
    ~BackToWin7() { EXPECT_TRUE(test::SetWineVersion(L"win7")); }
  } back_to_win7;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.wine_version << ", IE " << c.browser);
    // The switch is set before the child starts, because the child reads its version from the
    // process it is started in.
    ASSERT_TRUE(test::SetWineVersion(c.wine_version));
    SetBrowserVersion(c.browser);
    // Worked case: with win98 the child reads "4.10 1" and is refused with category 5 even though
    // the browser value is 6.0.
    const Outcome outcome = RunCheckInAnotherProcess("CheckSystemVersion");
    // Checking the version first tells a switch that did not take effect apart from a check that
    // decided wrongly.
    EXPECT_EQ(c.system, outcome.system) << "the version the child was started with";
    EXPECT_EQ(c.shown, outcome.shown);
    EXPECT_EQ(c.check_result, outcome.check_result);
    EXPECT_EQ(c.category, outcome.category);
  }
}

TEST(CheckSystemVersionTest, AStandardUserIsRefused) {
  base::AtExitManager exit_manager;
  // The lambda returning false is the administrator test that CheckSystemVersion is given.
  // Run(nullptr) then runs the check directly on RunCheck's thread, with no child process.
  const Outcome outcome = RunCheck([] { CheckSystemVersion([] { return false; }).Run(nullptr); });
  EXPECT_EQ(L"您需要获得系统管理员权限才能安装OrvaneVela2013。", outcome.shown);
  EXPECT_EQ("ResultCancel", outcome.check_result);
  EXPECT_EQ(4, outcome.category);
  EXPECT_EQ(1, data_report::InstallResult::GetInstance()->result_detail());
}

TEST(CheckCurrentVersionTest, OnlyANewerInstalledVersionIsAskedAbout) {
  constexpr wchar_t kQuestion[] =
      L"您已经安装了较新版本的Vela，是否使用旧版本替换该新版本？";
  const struct {
    const wchar_t* previous;  // null: nothing installed
    int answer;
    const wchar_t* shown;
    const char* check_result;
    int found;
    int outcome;
    int category;
  } kCases[] = {
      {nullptr, IDYES, test::kNoMessageBox, "ResultOK", 0, 0, 0},
      {L"52.32.0.7246.0", IDYES, test::kNoMessageBox, "ResultOK", 0, 0, 0},
      {L"52.32.0.7000", IDYES, test::kNoMessageBox, "ResultOK", 0, 0, 0},
      {L"52.32.1", IDYES, kQuestion, "ResultOK", 1, 1, 0},
      {L"53", IDNO, kQuestion, "ResultCancel", 1, 2, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.previous ? c.previous : L"none"));
    // A fresh AtExitManager gives each case an empty context, so "PreviousVersion" is unset in the
    // first case.
    base::AtExitManager per_case;
    // Compared with the current 52.32.0.7246: "52.32.0.7246.0" counts as equal and "52.32.0.7000"
    // as older, so neither is asked about. "52.32.1" and "53" are newer, so the question is shown.
    setup::SetupContext::SetWString("CurrentVersion", L"52.32.0.7246");
    setup::SetupContext::SetWString("CurrentLanguage", L"2052");
    if (c.previous) setup::SetupContext::SetWString("PreviousVersion", c.previous);
    // The answer matters only when the box appears: IDNO on "53" cancels with category 2.
    const Outcome outcome = RunCheck([] { test::RunTask("CheckCurrentVersion"); }, c.answer);
    EXPECT_EQ(c.shown, outcome.shown);
    EXPECT_EQ(c.check_result, outcome.check_result);
    EXPECT_EQ(c.category, outcome.category);
    const data_report::CheckFields checks =
        data_report::InstallResult::GetInstance()->checks();
    // Found is 1 when a newer version was asked about. The outcome records the answer: 1 for yes,
    // 2 for no.
    EXPECT_EQ(c.found, checks.newer_version_found);
    EXPECT_EQ(c.outcome, checks.newer_version_outcome);
  }
}

TEST(CheckNeedUinstallOldVersionTest, TheAnswerChoosesTheNextPage) {
  constexpr wchar_t kQuestion[] = L"您选择的目录安装了Lumo2009，您要继续安装到这个目录吗？";
  const struct {
    const char* need;  // null: not set
    int answer;
    const wchar_t* shown;
    const char* change_state;
    const char* uninstall;
    int report;
  } kCases[] = {
      {nullptr, IDYES, test::kNoMessageBox, "Next", "<unset>", 0},
      {"false", IDYES, test::kNoMessageBox, "Next", "<unset>", 0},
      {"true", IDYES, kQuestion, "Next", "true", 1},
      {"true", IDNO, kQuestion, "Again", "<unset>", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.need ? c.need : "unset") << " " << c.answer);
    base::AtExitManager per_case;
    // An unset value and "false" both skip the question.
    if (c.need) setup::SetupContext::SetString("NeedUninstallOldVersion", c.need);
    // The question comes from this property, which is why a shown box equals kQuestion.
    setup::SetupContext::SetWString("UninstallOldVersionWording", kQuestion);
    const Outcome outcome =
        RunCheck([] { test::RunTask("CheckNeedUinstallOldVersion"); }, c.answer);
    EXPECT_EQ(c.shown, outcome.shown);
    // Yes moves on with "Next" and sets UninstallOldVersion to "true". No sets "Again" and leaves
    // it unset, which reads back as "<unset>".
    EXPECT_EQ(c.change_state, test::StringProperty("ChangeState"));
    EXPECT_EQ(c.uninstall, test::StringProperty("UninstallOldVersion"));
    // The report holds 1 for yes, 2 for no, and 0 when nothing was asked.
    EXPECT_EQ(c.report,
              data_report::InstallResult::GetInstance()->checks().uninstall_old_answer);
  }
}

constexpr wchar_t kProductKey[] = L"Software\\Orvane\\Vela2012";
// Registry key names are case-insensitive, so the different capitalization still names the HKLM
// software branch.
constexpr wchar_t kSiblingKey[] = L"SOFTWARE\\Orvane\\Lumo2009";

void SetValue(const wchar_t* key_name, const wchar_t* name, DWORD type,
              const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_name, 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr));
  ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  ::RegCloseKey(key);
}

void SetDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  SetValue(key, name, REG_DWORD, &value, sizeof(value));
}

// The size includes the terminating null.
void SetText(const wchar_t* key, const wchar_t* name, const wchar_t* value) {
  SetValue(key, name, REG_SZ, value, (wcslen(value) + 1) * sizeof(wchar_t));
}

DWORD InstallTimesInRegistry() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  // RRF_RT_REG_DWORD also fails for a value of another type. A missing value or a wrong type
  // returns 0xFFFFFFFF, which no test here expects.
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kProductKey, L"nInstallTimes",
                     RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return 0xFFFFFFFF;
  return value;
}

class CheckSystemTest : public testing::Test {
 protected:
  // Deleting both keys lets each test start without any of the values written below. RegDeleteKeyW
  // removes only keys that have no subkeys.
  void TearDown() override {
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kProductKey);
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSiblingKey);
  }
  // A member AtExitManager gives each test a fresh setup context and report.
  base::AtExitManager exit_manager_;
};

TEST_F(CheckSystemTest, FreshMachine) {
  test::RunTask("CheckSystem");
  // With no stored counter, the count starts at 1.
  EXPECT_EQ(1u, InstallTimesInRegistry());
  EXPECT_EQ(1u, data_report::InstallResult::GetInstance()->checks().install_times);
  EXPECT_EQ(1, test::IntProperty("ShortcutDesktop"));
  EXPECT_EQ(1, test::IntProperty("ShortcutQuickLaunch"));
  EXPECT_EQ("None", test::StringProperty("PreviousInstallType"));
  // With no previous install found, the default folder is reported.
  EXPECT_EQ(L"C:\\Program Files\\Orvane\\Vela", test::WStringProperty("PreviousInstallPath"));
}

TEST_F(CheckSystemTest, CounterChoicesAndPreviousInstallation) {
  // The stored counter is 7, so one run should leave 8 both in the registry and in the report.
  SetDword(kProductKey, L"nInstallTimes", 7);
  // The trailing backslashes are kept on purpose to show the trimming later.
  SetText(kProductKey, L"Install", L"D:\\Apps\\Vela\\\\");
  // A 0 in the sibling's key turns off the desktop shortcut, while quick launch stays 1.
  SetDword(kSiblingKey, L"nShortcutDesktop", 0);
  test::RunTask("CheckSystem");
  EXPECT_EQ(8u, InstallTimesInRegistry());
  EXPECT_EQ(8u, data_report::InstallResult::GetInstance()->checks().install_times);
  EXPECT_EQ(0, test::IntProperty("ShortcutDesktop"));
  EXPECT_EQ(1, test::IntProperty("ShortcutQuickLaunch"));
  EXPECT_EQ("None", test::StringProperty("PreviousInstallType"))
      << "an install folder alone does not mark this setup family";
  EXPECT_EQ(L"C:\\Program Files\\Orvane\\Vela", test::WStringProperty("PreviousInstallPath"));

  // With this value present the earlier install is recognized. The second run raises the counter
  // to 9 and reports the stored folder with its trailing backslashes removed: "D:\Apps\Vela".
  SetText(kProductKey, L"GantrySetup2012", L"1");
  test::RunTask("CheckSystem");
  EXPECT_EQ(9u, InstallTimesInRegistry());
  EXPECT_EQ("NewSetup", test::StringProperty("PreviousInstallType"));
  EXPECT_EQ(L"D:\\Apps\\Vela", test::WStringProperty("PreviousInstallPath"));
}

TEST_F(CheckSystemTest, TheWindowsInstallerServiceRunsAfterwards) {
  // SC_MANAGER_CONNECT is the access OpenServiceW needs on the manager.
  base::ScopedServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  ASSERT_TRUE(manager.IsValid());
  base::ScopedServiceHandle service(
      ::OpenServiceW(manager.Get(), L"MSIServer", SERVICE_QUERY_STATUS | SERVICE_STOP));
  ASSERT_TRUE(service.IsValid());
  SERVICE_STATUS status = {};
  ::ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
  test::WaitUntil(
      [&] {
        // Polling also stops if the status query fails. The assertion below then catches a service
        // that is not stopped.
        return !::QueryServiceStatus(service.Get(), &status) ||
               status.dwCurrentState == SERVICE_STOPPED;
      },
      5000, 50);
  ASSERT_EQ(static_cast<DWORD>(SERVICE_STOPPED), status.dwCurrentState);

  // CheckSystem is expected to start the stopped Windows Installer service again.
  test::RunTask("CheckSystem");
  test::WaitUntil(
      [&] {
        // Waiting past START_PENDING lets the expectation see the settled state.
        return !::QueryServiceStatus(service.Get(), &status) ||
               status.dwCurrentState != SERVICE_START_PENDING;
      },
      5000, 50);
  EXPECT_EQ(static_cast<DWORD>(SERVICE_RUNNING), status.dwCurrentState);
}

// Run by the test below from a copy of this binary in a folder that also
// holds a program named msiexec.exe, as a setup started from a downloads
// folder may find one beside it.
constexpr char kMsiexecChildEnv[] = "ORVANE_MSIEXEC_CHILD";

TEST(CheckSystemBesideAPlantedMsiexec, RegistersTheInstallerAgain) {
  if (test::GetEnv(kMsiexecChildEnv).empty())
    GTEST_SKIP() << "only run as a child of the test below";
  base::AtExitManager exit_manager;
  // Captures log lines so the count below can show that the re-registration path was taken.
  test::ScopedLogCapture log;
  test::RunTask("CheckSystem");
  EXPECT_EQ(1, log.CountLinesWith({"MSIServer still not running, registering it again"}));
}

// With the Windows Installer service unable to start (its program is
// missing), the setup registers it again with msiexec.exe: the system's
// own, never a program of that name beside the setup, where a bare name is
// looked for first (its marker would name it).
TEST_F(CheckSystemTest, TheInstallerIsRegisteredAgainByTheSystemsOwnMsiexec) {
  base::ScopedServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  ASSERT_TRUE(manager.IsValid());
  base::ScopedServiceHandle service(::OpenServiceW(
      manager.Get(), L"MSIServer",
      SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG | SERVICE_STOP | SERVICE_CHANGE_CONFIG));
  ASSERT_TRUE(service.IsValid());
  std::vector<char> config_buffer(8192);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config_buffer.data());
  DWORD needed = 0;
  ASSERT_TRUE(::QueryServiceConfigW(service.Get(), config, config_buffer.size(), &needed));
  // The original program path is kept so it can be restored after the child finishes.
  const std::wstring image = config->lpBinaryPathName;
  // Pointing the service at a program that does not exist keeps it from starting, which sends
  // CheckSystem into registering it again.
  ASSERT_TRUE(::ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                     SERVICE_NO_CHANGE, L"C:\\missing\\msiserver.exe",
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  SERVICE_STATUS status = {};
  ::ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        return ::QueryServiceStatus(service.Get(), &status) &&
               status.dwCurrentState == SERVICE_STOPPED;
      },
      5000, 50));
  test::ScopedTempDir downloads;
  wchar_t self[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetModuleFileNameW(nullptr, self, MAX_PATH));
  const std::wstring copy = base::JoinPath(downloads.path(), base::BaseName(self));
  // The child runs from a copy in the temporary folder, so that folder is the setup's own folder.
  ASSERT_TRUE(::CopyFileW(self, copy.c_str(), FALSE));
  // A sample program placed there under the name msiexec.exe leaves a marker if it is ever
  // started.
  ASSERT_TRUE(::CopyFileW(test::SampleProductPath(L"out/sample_orvanedl/Orvanedl.exe").c_str(),
                          base::JoinPath(downloads.path(), L"msiexec.exe").c_str(), FALSE));

  ::SetEnvironmentVariableA(kMsiexecChildEnv, "1");
  base::ScopedHandle child;
  base::LaunchOptions options;
  options.process = &child;
  // The filter runs only the child test in the copy.
  const DWORD started = base::LaunchProcess(
      copy, {L"--gtest_filter=CheckSystemBesideAPlantedMsiexec.*"}, options);
  ::SetEnvironmentVariableA(kMsiexecChildEnv, nullptr);
  ASSERT_EQ(0u, started);
  ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(child.Get(), 120000));
  // Starting at 1 means a failed GetExitCodeProcess reads as a failed child.
  DWORD exit_code = 1;
  ::GetExitCodeProcess(child.Get(), &exit_code);
  ::ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                         image.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(0u, exit_code) << "the check in the copy failed";
  // An empty marker means the sample program was never run.
  EXPECT_EQ("", test::SampleMarker(L"msiexec.exe"))
      << "the msiexec.exe beside the setup was started";
}

TEST(ClearSafeBaseTest, DeletesTheEngineFilesOnly) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  // Pointing AppdataPath at the temporary folder places the cleared folder under it.
  setup::SetupContext::SetWString("AppdataPath", temp.path());
  const std::wstring folder = base::JoinPath(temp.path(), L"Orvane\\Lumo\\SafeBase");
  // This first run covers the case where the folder is missing.
  test::RunTask("ClearSafeBase");  // no folder yet: nothing to do
  ASSERT_TRUE(base::CreateDirectoryAndParents(folder));
  // Four engine files are mixed with two other files, so the run must tell them apart by name.
  for (const wchar_t* name : {L"mainsig.sdb", L"engine.dat", L"virusdb.vdb",
                              L"packerdb.vdb", L"user.cfg", L"notes.dat"}) {
    ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(folder, name), "x"));
  }
  test::RunTask("ClearSafeBase");
  for (const wchar_t* name : {L"mainsig.sdb", L"engine.dat", L"virusdb.vdb",
                              L"packerdb.vdb"}) {
    EXPECT_FALSE(base::PathExists(base::JoinPath(folder, name))) << name;
  }
  // Files outside the engine list survive, and so does the folder itself.
  EXPECT_TRUE(base::PathExists(base::JoinPath(folder, L"user.cfg")));
  EXPECT_TRUE(base::PathExists(base::JoinPath(folder, L"notes.dat")));
  EXPECT_TRUE(base::DirectoryExists(folder));
}

}  // namespace
}  // namespace pre_install
