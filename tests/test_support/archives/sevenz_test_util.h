#ifndef TESTS_TEST_SUPPORT_ARCHIVES_SEVENZ_TEST_UTIL_H_
#define TESTS_TEST_SUPPORT_ARCHIVES_SEVENZ_TEST_UTIL_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "7z/ifile_path_callback.h"
#include "base/scoped_handle_win.h"
#include "util/file_security/file_security_helper.h"

namespace _7z {
namespace testing_support {

// Archives embedded in the test binary (type "MSI", Chinese simplified).
enum TestArchive {
  kMainArchive = 101,       // Files, Common, Application Data trees.
  kComponentArchive = 102,  // one.txt, sub\two.txt, sub\deeper\three.txt.
  kCorruptArchive = 103,    // Files\Bin\b_damaged.bin fails its CRC.
  kHostileArchive = 104,    // Item names that climb out of "Files".
  kNotAnArchive = 105,
};

// Test libraries (type "FIXTURE") by file version.
enum VersionedLibrary {
  kLibrary_1_9_9_9 = 201,
  kLibrary_2_0_0_9 = 202,
  kLibrary_2_0_0_10 = 203,  // The version of core.dll in kMainArchive.
  kLibrary_2_1_0_0 = 204,
  kLibraryWithoutVersion = 205,  // plain.dll in kMainArchive.
};

HRSRC FindTestArchive(TestArchive id);
// Writes the bytes of fixture |id| to |path|.
bool WriteFixture(VersionedLibrary id, const std::wstring& path);
// Every file below |root|, as paths relative to it.
std::set<std::wstring> ListFiles(const std::wstring& root);

// A file kept in use by another process for the lifetime of the object.
class FileInUse {
 public:
  enum Mode {
    kNoSharing,       // Opened with no sharing at all.
    kReadSharing,     // Opened sharing reading only (no rename, no delete).
    kDeleteSharing,   // Opened sharing reading and deletion (rename works).
    kRunningProgram,  // A running program's image (rename works, not delete).
  };
  // kRunningProgram copies a test program to |path| and starts it there.
  FileInUse(const std::wstring& path, Mode mode);
  ~FileInUse();
  FileInUse(const FileInUse&) = delete;
  FileInUse& operator=(const FileInUse&) = delete;

  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  base::ScopedHandle process_;
  base::ScopedHandle ready_;
  base::ScopedHandle release_;
};

// Placement rules of a test: top archive folders mapped to folders, and
// path prefixes for the four rules (compared without case).
class FakeFilePathCallback final : public IFilePathCallback {
 public:
  FakeFilePathCallback() = default;

  std::map<std::wstring, std::wstring> mapping;
  std::vector<std::wstring> version_paths;
  std::vector<std::wstring> permanent_paths;
  std::vector<std::wstring> ignore_error_paths;
  // NeedCheck answers true once per directory when set.
  bool check_directories = false;
  // NeedCheck answers true for every file when set, whatever came first in
  // its directory.
  bool check_every_file = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetExtractPath(const wchar_t* item_path,
                                           std::wstring* path) override;
  HRESULT STDMETHODCALLTYPE NeedCompareVersion(const wchar_t* path,
                                               bool* result) override;
  HRESULT STDMETHODCALLTYPE IsPermanent(const wchar_t* path,
                                        bool* result) override;
  HRESULT STDMETHODCALLTYPE IsIgnoreError(const wchar_t* path,
                                          bool* result) override;
  HRESULT STDMETHODCALLTYPE NeedCheck(const wchar_t* path,
                                      bool* result) override;

 private:
  // Lives on the test's stack; the count only guards against misuse.
  LONG references_ = 1;
  std::set<std::wstring> seen_directories_;
};

// Rights of a file system that has them: every path fully accessible
// unless said otherwise.
class FakeAccessRightApi final : public file_security::AccessRightApi {
 public:
  static constexpr uint32_t kFull = 0x1F01FF;

  struct Masks {
    uint32_t elevated = kFull;
    uint32_t not_elevated = kFull;
    bool readable = true;
  };
  std::map<std::wstring, Masks> masks;  // By lower-case path.
  bool can_take_ownership = true;
  bool can_grant = true;
  std::vector<std::wstring> queried_paths;
  // Called with the path when a repair grants its last right; a test makes
  // the repair real here.
  std::function<void(const std::wstring&)> on_repair;

  void SetMasks(const std::wstring& path, Masks value);

  bool GetAccessMask(uint32_t* elevated, uint32_t* not_elevated,
                     const std::wstring& path) override;
  bool TakeOwnership(const std::wstring& path) override;
  bool AddAdministratorsExplicitAccess(const std::wstring& path) override;
  bool AddUsersExplicitAccess(const std::wstring& path) override;
  bool AddCurrentUserExplicitAccess(const std::wstring& path) override;
};

// Keeps anyone from writing into an existing folder while it lives: Wine
// turns the access list set here into the folder's Unix mode, which the file
// system enforces on every user but root.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::wstring& folder);
  ~UnwritableFolder();  // Writable again.
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // Whether creating a file in it is really refused with ERROR_ACCESS_DENIED
  // (never when running as root).
  bool refused() const;
  // Makes it writable again now.
  void Restore();

 private:
  const std::wstring folder_;
};

// Records what a console's progress notifier is given, as whole 64-bit
// values, while it lives (one at a time).
class ProgressRecorder {
 public:
  struct Progress {
    uint64_t completed;
    uint64_t total;
    bool operator==(const Progress&) const = default;
  };

  ProgressRecorder();
  ~ProgressRecorder();
  ProgressRecorder(const ProgressRecorder&) = delete;
  ProgressRecorder& operator=(const ProgressRecorder&) = delete;

  // The notifier to give the console.
  static void Record(uint32_t completed_low, uint32_t completed_high,
                     uint32_t total_low, uint32_t total_high);
  const std::vector<Progress>& progress() const { return progress_; }

 private:
  std::vector<Progress> progress_;
};

}  // namespace testing_support
}  // namespace _7z

#endif  // TESTS_TEST_SUPPORT_ARCHIVES_SEVENZ_TEST_UTIL_H_
