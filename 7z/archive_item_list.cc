/*
 * Opens the 7z archive stored as a module resource and collects the paths of its file items in
 * archive order, leaving folder items out. Each item's path is read first, then its folder flag.
 * Any failure, whether opening, counting or reading one item, logs the reason with the HRESULT and
 * returns false without touching *paths.
 */
#include "7z/archive_item_list.h"

#include "7z/item_properties.h"
#include "7z/resource_archive.h"
#include "base/logging.h"

namespace _7z {

bool ListArchiveFiles(HMODULE module, HRSRC resource,
                      std::vector<std::wstring>* paths) {
  CMyComPtr<IArchiveOpenCallback> open_callback = new CSilentArchiveOpenCallback;
  CMyComPtr<IInArchive> archive;
  HRESULT result = OpenResourceArchive(module, resource, open_callback, archive);
  if (result != S_OK) {
    LOG(ERROR) << "list archive: open failed, hr = " << result;
    return false;
  }
  UInt32 count = 0;
  result = archive->GetNumberOfItems(&count);
  if (result != S_OK) {
    LOG(ERROR) << "list archive: item count failed, hr = " << result;
    return false;
  }
  // Paths are gathered locally and moved out only on success, so a failure leaves the caller's
  // vector as it was.
  std::vector<std::wstring> found;
  for (UInt32 i = 0; i < count; ++i) {
    std::wstring path;
    bool is_directory = false;
    result = GetItemPath(archive, i, &path);
    // The folder flag is read only when the path was read; a failure of either stops the whole
    // listing instead of skipping the item.
    if (result == S_OK) result = GetItemIsDirectory(archive, i, &is_directory);
    if (result != S_OK) {
      LOG(ERROR) << "list archive: item " << i << " unreadable, hr = " << result;
      return false;
    }
    if (!is_directory) found.push_back(std::move(path));
  }
  *paths = std::move(found);
  return true;
}

}  // namespace _7z
