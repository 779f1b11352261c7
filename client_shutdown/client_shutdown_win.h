#ifndef CLIENT_SHUTDOWN_CLIENT_SHUTDOWN_WIN_H_
#define CLIENT_SHUTDOWN_CLIENT_SHUTDOWN_WIN_H_

#include <cstdint>

namespace client_shutdown {

// Closing the product's running client before its files change, as the
// user agrees: the setup's checks (before the installation replaces the
// files) and the uninstaller (before it removes them) take the same steps
// and show the same boxes, worded for what follows the close.
//
//   1. AskToCloseClient: while the client runs, one continue/cancel
//      question; continue asks every client process to end (WM_ENDSESSION
//      to its windows) under a watcher that ends it at the time-out.
//   2. client_process::WaitForAllWatchers: until every one has gone.
//   3. WaitUntilClosed: should one still run, a retry/cancel box until it
//      has gone or the user gives up.
//
// The boxes are the skinned ones (the system's when the skin is not
// loaded) on the calling thread; a box that cannot be shown counts as
// cancel. Silent runs ask too: closing the user's client is never done
// without a word. Each step logs what it found and what the user chose.

// What the closing is for, which words the boxes use.
enum class Purpose {
  kInstall,    // the setup: "...并安装新版本", "安装无法继续"
  kUninstall,  // the uninstaller: "...并卸载", "卸载无法继续"
};

// Step 1 for the maker's "Vela.exe". True when none runs or the user chose
// to continue (the processes are asked to end; nothing waits for them
// here); false when the user cancelled, and then nothing was asked to end.
bool AskToCloseClient(Purpose purpose, uint32_t timeout_ms);

// Step 3 for the maker's |exe_name|: while it runs, logs |log_line| and the
// box "检测到…正在运行" names its product (its version resource's
// "ProductName", else |fallback_name|) and offers retry and cancel. True
// once none runs; false when the user cancelled while it still ran.
bool WaitUntilClosed(const wchar_t* exe_name, const wchar_t* fallback_name,
                     const char* log_line, Purpose purpose);

}  // namespace client_shutdown

#endif  // CLIENT_SHUTDOWN_CLIENT_SHUTDOWN_WIN_H_
