/*
 * Opens the what's-new text file in the install folder with the shell's "open" verb, logging only
 * on failure.
 */
#include "after_install/show_new_feature.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace after_install {

void ShowNewFeature::Run(task_object::RuntimeObject*) {
  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  // An empty folder would leave a bare file name, so nothing is opened.
  if (install_path.empty()) {
    LOG(ERROR) << "no install path: the what's-new text is not shown";
    return;
  }
  const std::wstring text = base::JoinPath(install_path, L"VelaWhatsnew.txt");
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", text.c_str(), nullptr,
                                           install_path.c_str(), SW_SHOWNORMAL);
  // A result of 32 or less is ShellExecuteW's failure signal.
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    LOG(ERROR) << "open " << base::WideToUTF8(text) << " failed, ErrorID = "
               << ::GetLastError();
  }
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::ShowNewFeature, "ShowNewFeature")
