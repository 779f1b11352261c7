#ifndef REPORT_INSTALL_RESULT_H_
#define REPORT_INSTALL_RESULT_H_

#include <cstdint>
#include <mutex>
#include <string>

#include "report/report_fields.h"

namespace base {
template <class T>
class Singleton;
}

namespace data_report {

// What the checks before the installation recorded (report fields 8, 21,
// 22, 26, 27, 32 and 33).
struct CheckFields {
  uint32_t install_times = 0;         // "nInstallTimes" after this run's count.
  uint8_t uninstall_old_answer = 0;   // Old client in the folder: 1 yes, 2 no.
  uint8_t path_drive_code = 0;        // 1 system drive, 2 other fixed, 4 remote, 5 removable.
  uint8_t newer_version_found = 0;    // 1 when an installed version was newer.
  uint8_t newer_version_outcome = 0;  // Then: 1 replaced, 2 refused.
  uint32_t trust_flags = 0;           // Of the setup file's signature check.
  uint32_t runtime_flags = 0;         // Of the runtime libraries check.
};

// The process-wide result record: what happened during the run, written by
// the tasks that decide it and read when the result is reported. Starts
// all zero.
class InstallResult {
 public:
  static InstallResult* GetInstance();

  // The outcome pair; the last writer wins.
  void SetResultPair(uint8_t category, uint8_t detail);
  void SetExtractionOutcome(uint32_t outcome, uint32_t failing_code);
  // Records the error type and the name tags of |file_path|'s base name.
  void SetExtractionError(uint32_t error_type, const std::wstring& file_path);
  // One more file replacement scheduled for the next reboot.
  void AddPendingReplacement();
  // What InitUploadInstallResult collects: fields 1 and 3, and the
  // operating-system text with its two markers (fields 2, 7 and 28).
  void SetSetupVersion(std::string version, std::string third_text);
  void SetOperatingSystem(std::string os_text);
  void SetPreviousVersionCode(uint32_t code);
  void SetInstallMode(uint8_t mode);
  void SetMachineIdentity(uint64_t low, uint64_t high);
  // How long the installation took, in whole seconds (field 13).
  void SetInstallSeconds(uint32_t seconds);
  // The restart question's outcome (field 29): 0 not asked, 1 accepted,
  // 2 declined.
  void SetRebootDecision(uint8_t decision);
  // The wizard's choices: the folder taken from the folder browser (field
  // 23) and the autostart box as the wizard finished (field 25).
  void SetFolderBrowsed();
  void SetAutoStartChecked(bool checked);

  // Everything recorded so far, for the report.
  ReportFields fields() const;

  void SetInstallTimes(uint32_t count);
  void SetUninstallOldVersionAnswer(uint8_t answer);
  void SetPathDriveCode(uint8_t code);
  void SetNewerVersionCheck(uint8_t found, uint8_t outcome);
  void AddTrustFlags(uint32_t flags);
  void AddRuntimeFlags(uint32_t flags);

  uint8_t result_category() const;
  uint8_t result_detail() const;
  ExtractionGroup extraction() const;
  uint32_t pending_replacements() const;
  CheckFields checks() const;

 private:
  friend class base::Singleton<InstallResult>;
  InstallResult() = default;

  mutable std::mutex lock_;
  ReportFields fields_;
  ExtractionGroup extraction_;
};

// The two name-tag words of a file name: the low byte of each of its last
// eight characters (all of them when shorter), first character in the most
// significant byte of word 1, each byte added sign-extended.
void MakeNameTags(const std::wstring& file_name, uint32_t* tag1,
                  uint32_t* tag2);

}  // namespace data_report

#endif  // REPORT_INSTALL_RESULT_H_
