// The setup's skinned message box with every button set, then its
// continue prompt, one after another, for the wizard's end-to-end test to
// answer with real keys. Each answer is appended to the file named by the
// first argument as "box N answer R" (N counts from 1), so the test knows
// when the next box is up.
#include <windows.h>

#include <cstdio>

#include "base/at_exit.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"

namespace {

constexpr wchar_t kQuestion[] = L"您确定要退出[ProductName]的安装吗?";
// Two boxes of each set: the test answers one with Enter, one with Escape.
constexpr UINT kSets[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 9, 9};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  base::AtExitManager exit_manager;
  ui::SkinResources* skin = ui::SkinResources::GetInstance();
  if (!skin->StartGdiPlus() || !skin->Load(::GetModuleHandleW(nullptr))) return 1;
  int count = 0;
  auto write = [argv, &count](int answer) {
    FILE* out = _wfopen(argv[1], L"a");
    if (!out) return false;
    std::fprintf(out, "box %d answer %d\n", ++count, answer);
    std::fclose(out);
    return true;
  };
  for (UINT set : kSets) {
    if (!write(ui::SkinMessageBox(kQuestion, ui::kSetupCaption, nullptr,
                                  set | MB_ICONINFORMATION))) {
      return 1;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (!write(ui::SkinContinuePrompt(L"请关闭[ProductName]后点击「继续」。"))) return 1;
  }
  return 0;
}
