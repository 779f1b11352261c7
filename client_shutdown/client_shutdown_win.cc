/*
 * Closes the running client before files change. It first lists the client processes and asks once
 * whether to close them, then sends WM_ENDSESSION under watchers without waiting. Later it loops
 * on a retry/cancel box for as long as a named executable still runs. The box text comes from a
 * template whose placeholder is replaced by the product name read from the running file.
 */
#include "client_shutdown/client_shutdown_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "setup/product_names.h"
#include "ui/skin/skin_util.h"
#include "util/client_process/client_process_win.h"
#include "util/client_process/process_watcher_win.h"

namespace client_shutdown {

namespace {

// The prompt's answer for continue; any other value, including a prompt that failed to show,
// counts as cancel.
constexpr int kContinue = 1;

// The words of each purpose. The continue/cancel question goes under the
// run's own caption; the retry/cancel box under the running product's.
struct Words {
  const wchar_t* caption;
  const wchar_t* close_question;
  const wchar_t* still_running_text;
};

constexpr Words kInstallWords = {
    ui::kSetupCaption,
    L"检测到Vela正在运行，点击「继续」将退出Vela并安装新版本，点击「取消」退出安装。",
    L"检测到[ProductName]正在运行，安装无法继续。\\n\\n"
    L"请关闭[ProductName]并单击「重试」，或者单击「取消」退出安装。",
};
constexpr Words kUninstallWords = {
    ui::kUninstallerCaption,
    L"检测到Vela正在运行，点击「继续」将退出Vela并卸载，点击「取消」退出卸载。",
    L"检测到[ProductName]正在运行，卸载无法继续。\\n\\n"
    L"请关闭[ProductName]并单击「重试」，或者单击「取消」退出卸载。",
};
constexpr wchar_t kStillRunningCaption[] = L"[ProductName]正在运行";
constexpr wchar_t kPlaceholder[] = L"[ProductName]";

const Words& WordsFor(Purpose purpose) {
  return purpose == Purpose::kInstall ? kInstallWords : kUninstallWords;
}

void ReplaceAll(std::wstring* text, const std::wstring& from, const std::wstring& to) {
  // The search resumes after the inserted text, so a replacement that contains the placeholder is
  // not rescanned, and the loop always ends.
  for (size_t at = text->find(from); at != std::wstring::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

}  // namespace

bool AskToCloseClient(Purpose purpose, uint32_t timeout_ms) {
  const std::vector<DWORD> clients =
      client_process::FindMakerProcesses(setup::kClientExeName);
  // With no client running, no question is shown and the caller may go on.
  if (clients.empty()) return true;
  LOG(INFO) << "vela is running";
  const Words& words = WordsFor(purpose);
  if (ui::SkinContinuePrompt(words.close_question, words.caption) != kContinue) {
    LOG(INFO) << "the user keeps the client running";
    return false;
  }
  LOG(INFO) << "asking " << clients.size() << " client process(es) to exit";
  // Returns as soon as the close requests go out; waiting for the processes to end is left to the
  // caller.
  client_process::CloseUnderWatchers(clients, WM_ENDSESSION, timeout_ms);
  return true;
}

bool WaitUntilClosed(const wchar_t* exe_name, const wchar_t* fallback_name,
                     const char* log_line, Purpose purpose) {
  std::wstring path;
  // Checked again after every retry, and path receives the running file's path for the name
  // lookup.
  while (client_process::IsMakerProcessRunning(exe_name, &path)) {
    LOG(INFO) << log_line;
    std::wstring name = client_process::VersionString(path, L"ProductName");
    // A file whose version block lacks the name, or cannot be read, shows the fallback name.
    if (name.empty()) name = fallback_name;
    std::wstring caption = kStillRunningCaption;
    std::wstring text = WordsFor(purpose).still_running_text;
    ReplaceAll(&caption, kPlaceholder, name);
    ReplaceAll(&text, kPlaceholder, name);
    ReplaceAll(&text, L"\\n", L"\n");
    // Anything but retry, including a box that could not be shown, gives up while the process
    // still runs.
    if (ui::SkinMessageBox(text, caption, nullptr,
                           MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL) !=
        IDRETRY) {
      return false;
    }
  }
  return true;
}

}  // namespace client_shutdown
