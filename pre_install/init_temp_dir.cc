/*
 * Reads the setup temp folder from the setup context and, for each of three prefixes, stores a
 * path below it under that prefix's context key. ChooseFreeTempDirectory supplies each path by
 * counting up a numeric suffix until the name is absent or its leftover can be deleted.
 */
#include "pre_install/init_temp_dir.h"

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace pre_install {

namespace {

struct TempDirectorySlot {
  const wchar_t* prefix;
  const char* property;
};

constexpr TempDirectorySlot kSlots[] = {
    {L"KZLumo2052~", setup::kLumoSetupTempPathKey},
    {L"SetupEx~", setup::kLumoDownloaderTempPathKey},
    {L"LumoPCDetector~", setup::kLumoPCDetectorTempPathKey},
};

}  // namespace

std::wstring ChooseFreeTempDirectory(const std::wstring& parent,
                                     std::wstring_view prefix) {
  for (unsigned long long n = 0;; ++n) {
    std::wstring name(prefix);
    name += std::to_wstring(n);
    std::wstring candidate = base::JoinPath(parent, name);
    // A leftover is deleted here, so the returned path does not exist; if deletion fails, the loop
    // tries the next number, e.g. a locked KZLumo2052~0 gives KZLumo2052~1.
    if (!base::PathExists(candidate) || base::DeletePathRecursively(candidate))
      return candidate;
    // A file of an earlier run is still in use; leave that folder alone.
    LOG(INFO) << "temp directory in use, skipped: "
              << base::WideToUTF8(candidate);
  }
}

void InitTempDir::Run(task_object::RuntimeObject*) {
  std::wstring setup_temp;
  // Without the parent folder no key is written, so all three properties stay unset.
  if (!setup::SetupContext::GetWString(setup::kSetupTempPathKey, &setup_temp)) {
    LOG(ERROR) << "SetupTempPath is not set, no temp directories chosen";
    return;
  }
  for (const TempDirectorySlot& slot : kSlots) {
    setup::SetupContext::SetWString(
        slot.property, ChooseFreeTempDirectory(setup_temp, slot.prefix));
  }
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::InitTempDir, "InitTempDir")
