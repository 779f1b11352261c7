/*
 * Deletes a fixed list of the engine's data files from the SafeBase folder below the
 * application-data path taken from the setup context, one by one through the run's rollback
 * journal.
 */
#include "pre_install/clear_safe_base.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_win.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace pre_install {

namespace {


// The engine's signature, rule and cache files.
constexpr const wchar_t* kSafeBaseFiles[] = {
    L"mainsig.sdb",     L"mainsig2.sdb",    L"heuristic.sdb",
    L"whitelist.sdb",   L"blacklist.sdb",   L"urlfilter.sdb",
    L"engine.dat",      L"enginecfg.dat",   L"filecache.dat",
    L"trustcache.dat",  L"scanstate.dat",   L"updateinfo.dat",
    L"virusdb.vdb",     L"virusdb_ex.vdb",  L"macrodb.vdb",
    L"scriptdb.vdb",    L"packerdb.vdb",
};

}  // namespace

void ClearSafeBase::Run(task_object::RuntimeObject*) {
  std::wstring appdata;
  const bool result =
      setup::SetupContext::GetWString(setup::kAppdataPathKey, &appdata);
  DCHECK(result);
  // Without a path nothing is touched, so the file names are never joined onto a relative folder.
  if (!result || appdata.empty()) return;
  const std::wstring folder = base::JoinPath(appdata, setup::kSafeBaseFolder);
  // Only these names are removed; any other file in the folder, and the folder itself, stay.
  for (const wchar_t* name : kSafeBaseFiles) {
    const std::wstring path = base::JoinPath(folder, name);
    // Moved aside while the run's journal is active, else deleted.
    if (!rollback::Journal::ForThisRun()->Remove(path)) {
      LOG(ERROR) << "delete " << base::WideToUTF8(path)
                 << " failed, ErrorID = " << ::GetLastError();
    }
  }
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::ClearSafeBase, "ClearSafeBase")
