// The removal's view of an uninstall record, which lies in a folder an
// ordinary user may write: the record reader takes any text, and a path it
// would let the removal touch is always inside an allowed folder, by whole
// components, with no component Windows would read as another place and no
// NUL where Windows would stop reading.
#include <string>

#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "fuzz/fuzz_support.h"
#include "removal/removal_policy.h"
#include "uninstall_record/uninstall_record_reader.h"

namespace {

constexpr wchar_t kAllowed[] = L"C:\\Program Files\\Vela";

bool PlainComponents(const std::wstring& normal) {
  size_t start = 3;
  while (start < normal.size()) {
    size_t end = normal.find(L'\\', start);
    if (end == std::wstring::npos) end = normal.size();
    const std::wstring part = normal.substr(start, end - start);
    if (part.empty() || part == L"." || part == L".." || part.back() == L'.' ||
        part.back() == L' ' || part.find_first_of(L"/:*?\"<>|") != std::wstring::npos) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

void CheckPath(const install::PathScope& scope, const std::wstring& path) {
  if (!scope.Check(path).allowed) return;
  const std::wstring normal = install::NormalizeAbsolutePath(path);
  const std::wstring allowed(kAllowed);
  FUZZ_CHECK(!normal.empty());
  // Windows reads a path only up to its NUL.
  FUZZ_CHECK(!base::ContainsNul(normal));
  FUZZ_CHECK(base::EqualsIgnoringPathCase(normal.substr(0, allowed.size()), allowed));
  FUZZ_CHECK(normal.size() == allowed.size() || normal[allowed.size()] == L'\\');
  FUZZ_CHECK(PlainComponents(normal));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilenceLogging();
  const std::string_view text = fuzz::AsText(data, size);
  install::PathScope scope;
  scope.AllowFolder(kAllowed);

  install::UninstallRecord record;
  if (install::ParseUninstallRecord(text, &record) == install::RecordReadResult::kOk) {
    for (const std::wstring& file : record.files) CheckPath(scope, file);
    for (const std::wstring& dir : record.dirs) CheckPath(scope, dir);
  }
  // The text as a path of its own, and below the allowed folder.
  const std::wstring path = base::UTF8ToWide(text);
  CheckPath(scope, path);
  CheckPath(scope, std::wstring(kAllowed) + L"\\" + path);
  return 0;
}
