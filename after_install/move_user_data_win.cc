/*
 * Starts the installed client after setup, preferring the desktop shell's own process.
 * ClientWanted decides from the setup context. Run builds the client's path and keeps it open
 * through VerifiedFile, then tries StartThroughDesktop, which enters COM and follows
 * GetDesktopShellDispatch's chain to the desktop's IShellDispatch2. If any step of that fails, or
 * on Windows below version 6, Run starts the client itself with ShellExecuteW.
 */
#include "after_install/move_user_data.h"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <string>

#include "base/logging.h"
#include "base/os_version_win.h"
#include "base/path_util.h"
#include "base/scoped_bstr_win.h"
#include "base/scoped_com_apartment.h"
#include "base/scoped_com_ptr_win.h"
#include "base/utf_string_conversions.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "util/extracted_files/verified_file_win.h"

namespace after_install {

namespace {

// A VARIANT cleared when it goes.
class ScopedVariant {
 public:
  // VariantInit makes the variant VT_EMPTY, which the unset ShellExecute arguments rely on;
  // VariantClear releases whatever it holds.
  ScopedVariant() { ::VariantInit(&variant_); }
  ~ScopedVariant() { ::VariantClear(&variant_); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
  VARIANT* Get() { return &variant_; }

 private:
  VARIANT variant_;
};

// The desktop's shell dispatch object: the desktop window from the shell
// windows collection, its top-level browser, the active view and the
// automation object of the view's background.
HRESULT GetDesktopShellDispatch(base::ScopedComPtr<IShellDispatch2>* shell) {
  base::ScopedComPtr<IShellWindows> windows;
  // A local server: the shell windows collection lives in the desktop shell's process, so every
  // object reached from it lives there too.
  HRESULT hr = ::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                  __uuidof(IShellWindows), windows.ReceiveVoid());
  if (FAILED(hr)) return hr;
  ScopedVariant location;
  location.Get()->vt = VT_I4;
  location.Get()->lVal = CSIDL_DESKTOP;
  ScopedVariant root;
  long window = 0;
  base::ScopedComPtr<IDispatch> desktop;
  hr = windows->FindWindowSW(location.Get(), root.Get(), SWC_DESKTOP, &window,
                             SWFO_NEEDDISPATCH, desktop.Receive());
  // FindWindowSW returns S_FALSE, a success code, when no window matches. That case and a null
  // dispatch both become E_FAIL, so callers need only test FAILED.
  if (hr != S_OK || !desktop) return FAILED(hr) ? hr : E_FAIL;
  base::ScopedComPtr<IServiceProvider> provider;
  if (FAILED(hr = desktop.QueryInto(&provider, __uuidof(IServiceProvider)))) return hr;
  base::ScopedComPtr<IShellBrowser> browser;
  if (FAILED(hr = provider->QueryService(SID_STopLevelBrowser, __uuidof(IShellBrowser),
                                         browser.ReceiveVoid())))
    return hr;
  base::ScopedComPtr<IShellView> view;
  if (FAILED(hr = browser->QueryActiveShellView(view.Receive()))) return hr;
  // A success that hands back a null view is still treated as a failure.
  if (!view) return E_FAIL;
  base::ScopedComPtr<IDispatch> background;
  if (FAILED(hr = view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch),
                                      background.ReceiveVoid())))
    return hr;
  base::ScopedComPtr<IShellFolderViewDual> folder_view;
  if (FAILED(hr = background.QueryInto(&folder_view, __uuidof(IShellFolderViewDual))))
    return hr;
  base::ScopedComPtr<IDispatch> application;
  if (FAILED(hr = folder_view->get_Application(application.Receive()))) return hr;
  if (!application) return E_FAIL;
  // The view's Application is the shell's automation object, whose ShellExecute runs in the
  // process that owns it.
  return application.QueryInto(shell, __uuidof(IShellDispatch2));
}

// Starts |program| from the desktop shell's process.
HRESULT StartThroughDesktop(const std::wstring& program) {
  // The pointers below are declared after the apartment, so they are released before COM is left.
  base::ScopedComApartment apartment(
      base::ScopedComApartment::Mode::kApartmentThreadedNoOle1Dde);
  base::ScopedComPtr<IShellDispatch2> shell;
  HRESULT hr = GetDesktopShellDispatch(&shell);
  if (FAILED(hr)) return hr;
  const base::ScopedBstr file(program);
  // All four stay empty: no arguments, no working folder, the default verb and the default show
  // state.
  ScopedVariant arguments, directory, operation, show;
  return shell->ShellExecute(file.Get(), *arguments.Get(), *directory.Get(),
                             *operation.Get(), *show.Get());
}

}  // namespace

// A NeedRunExe value alone decides and must equal kTrue exactly. Only when there is none does an
// InstallMode of kInstallModeSimple count as yes. E.g. NeedRunExe unset with "Simple" gives true;
// NeedRunExe "false" with "Simple" gives false.
bool MoveUserData::ClientWanted() {
  std::string need_run;
  if (!setup::SetupContext::GetString(setup::kNeedRunExeKey, &need_run)) {
    std::string mode;
    setup::SetupContext::GetString(setup::kInstallModeKey, &mode);
    if (mode == setup::kInstallModeSimple) need_run = setup::kTrue;
  }
  return need_run == setup::kTrue;
}

void MoveUserData::Run(task_object::RuntimeObject*) {
  if (!ClientWanted()) return;
  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  if (install_path.empty()) {
    LOG(ERROR) << "no install path: the client is not started";
    return;
  }
  const std::wstring program = base::JoinPath(install_path, setup::kClientExe);
  // Held unchanged from its check until it has been started.
  extracted_files::VerifiedFile verified;
  // If the client can't be opened as the verified file, nothing is started.
  if (!verified.Open(program)) return;

  if (base::GetOsVersion().major >= 6) {
    const HRESULT hr = StartThroughDesktop(program);
    if (SUCCEEDED(hr)) return;
    LOG(INFO) << "shellexec in explorer process file: " << base::WideToUTF8(program)
              << " failed, ErrorID = " << std::hex << hr;
  }
  // The working folder is the program's own, e.g. "<InstallPath>\Bin"; a null verb means the
  // default one.
  const std::wstring folder = base::DirName(program);
  const HINSTANCE result = ::ShellExecuteW(nullptr, nullptr, program.c_str(), nullptr,
                                           folder.c_str(), SW_SHOWNORMAL);
  // ShellExecuteW signals failure with a result of 32 or less.
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    LOG(ERROR) << "start " << base::WideToUTF8(program) << " failed, ErrorID = "
               << ::GetLastError();
  }
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::MoveUserData, "MoveUserData")
