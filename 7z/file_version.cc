/*
 * Reads the fixed file version from a file's version resource, and prints and compares it as four
 * 16-bit numbers packed two per 32-bit half, the way VS_FIXEDFILEINFO stores them.
 */
#include "7z/file_version.h"

#include <windows.h>

#include "base/version_resource_win.h"

namespace _7z {

std::string FileVersion::ToString() const {
  return std::to_string(HIWORD(most_significant)) + "." +
         std::to_string(LOWORD(most_significant)) + "." +
         std::to_string(HIWORD(least_significant)) + "." +
         std::to_string(LOWORD(least_significant));
}

bool FileVersion::IsNewerThan(const FileVersion& other) const {
  // Each half holds its more significant number in the high word, so comparing the halves as whole
  // integers orders the four numbers one by one.
  if (most_significant != other.most_significant)
    return most_significant > other.most_significant;
  return least_significant > other.least_significant;
}

FileVersion ReadFileVersion(const std::wstring& path) {
  FileVersion version;
  const base::VersionResource resource(path);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // A failed query, a null block or one too short for VS_FIXEDFILEINFO leaves 0.0.0.0.
  if (!resource.Query(L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return version;
  version.most_significant = info->dwFileVersionMS;
  version.least_significant = info->dwFileVersionLS;
  return version;
}

}  // namespace _7z
