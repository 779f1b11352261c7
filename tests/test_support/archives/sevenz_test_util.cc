/*
 * Gives the extraction tests small, controllable parts. It finds archives and fixtures in the
 * running module's resources and lists the files a run leaves behind. FileInUse starts
 * sevenz_file_holder.exe and keeps it holding a file until the object is destroyed. The fakes
 * answer the extractor's path, version, permanence, error and access questions from plain fields
 * that the test fills in. UnwritableFolder removes write access from a folder for one test and
 * gives it back afterwards.
 */
#include "tests/test_support/archives/sevenz_test_util.h"

#include <sddl.h>

#include "base/case_conversion.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"

namespace _7z {
namespace testing_support {

namespace {

// The holder program is looked for beside the test executable, in this directory.
std::wstring ModuleDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return base::DirName(path);
}

// rfind with position 0 only tests for a match at the start: "C:\Common\x.dll" starts with
// "c:\common", but "D:\C:\Common" does not.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return base::WideToLower(text).rfind(base::WideToLower(prefix), 0) == 0;
}

// An empty prefix list always answers false.
bool AnyPrefix(const std::vector<std::wstring>& prefixes,
               const wchar_t* path) {
  for (const std::wstring& prefix : prefixes) {
    if (StartsWithNoCase(path, prefix)) return true;
  }
  return false;
}

// Paths are gathered relative to root, for example "sub\a.txt", so the results from two trees can
// be compared. A folder that cannot be opened adds nothing.
void ListFilesBelow(const std::wstring& root, const std::wstring& relative,
                    std::set<std::wstring>* files) {
  WIN32_FIND_DATAW data;
  const std::wstring folder = base::JoinPath(root, relative);
  base::ScopedFindHandle find(
      ::FindFirstFileW(base::JoinPath(folder, L"*").c_str(), &data));
  if (!find.IsValid()) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = base::JoinPath(relative, name);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ListFilesBelow(root, path, files);
    else
      files->insert(path);
  } while (::FindNextFileW(find.Get(), &data));
}

}  // namespace

namespace {
// Record reaches its data only through this pointer, so samples go to the recorder constructed
// most recently, and the destructor clears the pointer.
ProgressRecorder* g_recorder = nullptr;
}  // namespace

ProgressRecorder::ProgressRecorder() { g_recorder = this; }

ProgressRecorder::~ProgressRecorder() { g_recorder = nullptr; }

// Each 64-bit value is rebuilt from its two halves: a high part of 1 and a low part of 5 give
// 4294967301.
void ProgressRecorder::Record(uint32_t completed_low, uint32_t completed_high,
                              uint32_t total_low, uint32_t total_high) {
  g_recorder->progress_.push_back(
      {static_cast<uint64_t>(completed_high) << 32 | completed_low,
       static_cast<uint64_t>(total_high) << 32 | total_low});
}

HRSRC FindTestArchive(TestArchive id) {
  return ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"MSI");
}

bool WriteFixture(VersionedLibrary id, const std::wstring& path) {
  HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"FIXTURE");
  if (!resource) return false;
  HGLOBAL loaded = ::LoadResource(nullptr, resource);
  const char* data = static_cast<const char*>(::LockResource(loaded));
  const DWORD size = ::SizeofResource(nullptr, resource);
  return data && base::WriteStringToFile(path, std::string_view(data, size));
}

std::set<std::wstring> ListFiles(const std::wstring& root) {
  std::set<std::wstring> files;
  ListFilesBelow(root, L"", &files);
  return files;
}

// The pid and a serial number make each event name unique, so tests and parallel test processes
// that hold files at the same time do not share events.
FileInUse::FileInUse(const std::wstring& path, Mode mode) {
  static int serial = 0;
  const std::wstring suffix = std::to_wstring(::GetCurrentProcessId()) +
                              L"_" + std::to_wstring(++serial);
  const std::wstring ready_name = L"SevenzTestReady_" + suffix;
  const std::wstring release_name = L"SevenzTestRelease_" + suffix;
  ready_.Set(::CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str()));
  release_.Set(::CreateEventW(nullptr, TRUE, FALSE, release_name.c_str()));
  const std::wstring holder =
      base::JoinPath(ModuleDirectory(), L"sevenz_file_holder.exe");
  std::wstring program = holder;
  std::wstring command =
      L"\"" + holder + L"\" " + ready_name + L" " + release_name;
  // The holder is copied to path and started from there, so the file that is in use is a running
  // executable.
  if (mode == kRunningProgram) {
    if (!::CopyFileW(holder.c_str(), path.c_str(), FALSE)) return;
    program = path;
  } else {
    const wchar_t* share = mode == kNoSharing     ? L"none"
                           : mode == kReadSharing ? L"read"
                                                  : L"delete";
    command += L" \"" + path + L"\" " + share;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &process))
    return;
  const base::ScopedHandle thread(process.hThread);
  process_.Set(process.hProcess);
  const HANDLE waits[] = {ready_.Get(), process_.Get()};
  // Success requires the ready event specifically. A holder that exits first, for example because
  // the file cannot be opened, or a 30-second timeout both leave the check false.
  ok_ = ::WaitForMultipleObjects(2, waits, FALSE, 30 * 1000) == WAIT_OBJECT_0;
}

// Setting the release event ends the holder's wait, and waiting for the process means the file has
// been let go before the test goes on.
FileInUse::~FileInUse() {
  if (release_.IsValid()) ::SetEvent(release_.Get());
  if (process_.IsValid()) ::WaitForSingleObject(process_.Get(), 30 * 1000);
}

HRESULT FakeFilePathCallback::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IFilePathCallback) {
    *object = static_cast<IFilePathCallback*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG FakeFilePathCallback::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&references_));
}

// Release only counts down and never deletes, because the object is owned as a member of the test
// and not through its reference count.
ULONG FakeFilePathCallback::Release() {
  return static_cast<ULONG>(::InterlockedDecrement(&references_));
}

// Only the first path component is mapped. "Files\bin\a.dll" becomes install_\bin\a.dll and
// "Files" alone becomes install_, while an unknown top folder gives an empty path and E_FAIL.
HRESULT FakeFilePathCallback::GetExtractPath(const wchar_t* item_path,
                                             std::wstring* path) {
  const std::wstring item = item_path;
  const size_t separator = item.find(L'\\');
  const std::wstring top = item.substr(0, separator);
  const auto found = mapping.find(top);
  if (found == mapping.end()) {
    path->clear();
    return E_FAIL;
  }
  *path = separator == std::wstring::npos
              ? found->second
              : base::JoinPath(found->second, item.substr(separator + 1));
  return S_OK;
}

HRESULT FakeFilePathCallback::NeedCompareVersion(const wchar_t* path,
                                                 bool* result) {
  *result = AnyPrefix(version_paths, path);
  return S_OK;
}

HRESULT FakeFilePathCallback::IsPermanent(const wchar_t* path, bool* result) {
  *result = AnyPrefix(permanent_paths, path);
  return S_OK;
}

HRESULT FakeFilePathCallback::IsIgnoreError(const wchar_t* path,
                                            bool* result) {
  *result = AnyPrefix(ignore_error_paths, path);
  return S_OK;
}

// set::insert reports true only the first time a directory is seen, ignoring case. With
// check_directories on, C:\A\x and then C:\a\y are checked once in total, for x.
HRESULT FakeFilePathCallback::NeedCheck(const wchar_t* path, bool* result) {
  *result = check_every_file ||
            (check_directories &&
             seen_directories_.insert(base::WideToLower(base::DirName(path))).second);
  return S_OK;
}

void FakeAccessRightApi::SetMasks(const std::wstring& path, Masks value) {
  masks[base::WideToLower(path)] = value;
}

// Each path asked about is logged, even unknown ones. An unknown path gets the default-constructed
// Masks.
bool FakeAccessRightApi::GetAccessMask(uint32_t* elevated,
                                       uint32_t* not_elevated,
                                       const std::wstring& path) {
  queried_paths.push_back(path);
  Masks value;
  const auto found = masks.find(base::WideToLower(path));
  if (found != masks.end()) value = found->second;
  *elevated = value.elevated;
  *not_elevated = value.not_elevated;
  return value.readable;
}

bool FakeAccessRightApi::TakeOwnership(const std::wstring&) {
  return can_take_ownership;
}

bool FakeAccessRightApi::AddAdministratorsExplicitAccess(const std::wstring&) {
  return can_grant;
}

bool FakeAccessRightApi::AddUsersExplicitAccess(const std::wstring&) {
  return can_grant;
}

// on_repair runs only when granting succeeds, so a test can act on a folder just as its access is
// restored.
bool FakeAccessRightApi::AddCurrentUserExplicitAccess(
    const std::wstring& path) {
  if (can_grant && on_repair) on_repair(path);
  return can_grant;
}

namespace {

// Everyone may read and list (0x1200a9) or do anything (FA).
bool SetFolderAccess(const std::wstring& folder, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          sddl, SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  const bool set = ::SetFileSecurityW(folder.c_str(),
                                      DACL_SECURITY_INFORMATION, descriptor);
  ::LocalFree(descriptor);
  return set;
}

}  // namespace

// Everyone is left with read and list rights only, so creating files inside is refused until
// Restore gives full access back.
UnwritableFolder::UnwritableFolder(const std::wstring& folder)
    : folder_(folder) {
  SetFolderAccess(folder_, L"D:(A;;0x1200a9;;;WD)");
}

UnwritableFolder::~UnwritableFolder() { Restore(); }

void UnwritableFolder::Restore() { SetFolderAccess(folder_, L"D:(A;;FA;;;WD)"); }

// The probe is created only if it does not already exist and is deleted when closed, so it leaves
// nothing behind. Only a refusal with access denied counts; any other failure answers false.
bool UnwritableFolder::refused() const {
  const std::wstring probe = base::JoinPath(folder_, L"write probe");
  base::ScopedHandle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW,
                                        FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return !file.IsValid() && ::GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace testing_support
}  // namespace _7z
