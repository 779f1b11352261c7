#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "base/logging_platform.h"
#include "base/scoped_handle_win.h"

namespace logging::internal {

namespace {

// Mutex names cannot hold backslashes, and the same file must map to the
// same lock whatever the case of its path.
std::wstring LockNameFor(const std::wstring& path) {
  std::wstring name = path;
  std::replace(name.begin(), name.end(), L'\\', L'!');
  std::transform(name.begin(), name.end(), name.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return name.substr(0, MAX_PATH - 1);
}

class WinLogFile : public LogFile {
 public:
  WinLogFile(base::ScopedHandle file, base::ScopedHandle mutex)
      : file_(std::move(file)), mutex_(std::move(mutex)) {}

  void Append(const std::string& line) override {
    const bool locked = mutex_.IsValid() &&
                        ::WaitForSingleObject(mutex_.Get(), INFINITE) !=
                            WAIT_FAILED;  // WAIT_ABANDONED still owns it.
    DWORD written = 0;
    ::WriteFile(file_.Get(), line.data(), static_cast<DWORD>(line.size()),
                &written, nullptr);
    if (locked) ::ReleaseMutex(mutex_.Get());
  }

 private:
  base::ScopedHandle file_;
  base::ScopedHandle mutex_;
};

}  // namespace

uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }
uint64_t CurrentThreadId() { return ::GetCurrentThreadId(); }
uint32_t TickCount() { return ::GetTickCount(); }

void FillLocalTime(LogPrefix* prefix) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  prefix->month = now.wMonth;
  prefix->day = now.wDay;
  prefix->hour = now.wHour;
  prefix->minute = now.wMinute;
  prefix->second = now.wSecond;
}

void WriteToDebugger(const std::string& text) {
  ::OutputDebugStringA(text.c_str());
}

void BreakOrTerminate() {
  if (::IsDebuggerPresent()) ::DebugBreak();
  ::TerminateProcess(::GetCurrentProcess(), kFatalCheckExitCode);
  for (;;) ::Sleep(INFINITE);
}

std::unique_ptr<LogFile> OpenLogFile(const std::wstring& path, bool lock,
                                     bool delete_old, uint32_t* error) {
  base::ScopedHandle mutex;
  if (lock) mutex.Set(::CreateMutexW(nullptr, FALSE, LockNameFor(path).c_str()));
  if (delete_old) ::DeleteFileW(path.c_str());
  // FILE_APPEND_DATA makes every write land at the current end of the file,
  // even when another process appended since this handle was opened.
  base::ScopedHandle file(::CreateFileW(
      path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) {
    *error = ::GetLastError();
    return nullptr;
  }
  return std::make_unique<WinLogFile>(std::move(file), std::move(mutex));
}

}  // namespace logging::internal
