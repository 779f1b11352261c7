/*
 * Keeps one process-wide record of what happened during an installation run, with every field
 * behind a single mutex. Each setter takes the lock and either overwrites fields, adds to a
 * counter or ORs in flags. Each getter copies under the same lock, so a reader never sees half of
 * a pair that was written together. Fields live in two groups, `fields_` for the report and
 * `extraction_` for the extraction failure, and `checks()` gathers a subset of the first into
 * `CheckFields`. `MakeNameTags` packs the low bytes of a file name's last eight characters into
 * two words; it is free of shared state and runs before any lock is taken.
 */
#include "report/install_result.h"

#include <cstddef>
#include <utility>

#include "base/path_util.h"
#include "base/singleton.h"

namespace data_report {

namespace {

// A name tag covers the last eight characters, four to a word.
constexpr size_t kTaggedCharacters = 8;
constexpr size_t kCharactersPerWord = 4;

}  // namespace

// static
InstallResult* InstallResult::GetInstance() {
  // Built on the first call and shared afterwards; the constructor is private and the singleton
  // template is a friend, so this is the only way to reach the record.
  return base::Singleton<InstallResult>::get();
}

void InstallResult::SetResultPair(uint8_t category, uint8_t detail) {
  // Both values are stored under one lock, so a concurrent reader gets the category and detail of
  // the same call, never one from each.
  std::lock_guard<std::mutex> hold(lock_);
  fields_.result_category = category;
  fields_.result_detail = detail;
}

void InstallResult::SetExtractionOutcome(uint32_t outcome,
                                         uint32_t failing_code) {
  std::lock_guard<std::mutex> hold(lock_);
  extraction_.outcome = outcome;
  extraction_.failing_code = failing_code;
}

void InstallResult::SetExtractionError(uint32_t error_type,
                                       const std::wstring& file_path) {
  uint32_t tag1 = 0;
  uint32_t tag2 = 0;
  // Tags are computed before locking because they touch no member; only the base name counts, so a
  // path ending in "\Bin\abcdefgh" gives tags 0x61626364 and 0x65666768 whatever the folders are.
  MakeNameTags(base::BaseName(file_path), &tag1, &tag2);
  std::lock_guard<std::mutex> hold(lock_);
  extraction_.error_type = error_type;
  extraction_.name_tag1 = tag1;
  extraction_.name_tag2 = tag2;
}

void InstallResult::AddPendingReplacement() {
  std::lock_guard<std::mutex> hold(lock_);
  // The increment happens under the lock so concurrent callers lose no count: four threads adding
  // 250 each end at 1000.
  ++fields_.pending_replacements;
}

void InstallResult::SetSetupVersion(std::string version,
                                    std::string third_text) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.setup_version = std::move(version);
  fields_.third_text = std::move(third_text);
}

void InstallResult::SetOperatingSystem(std::string os_text) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.os_text = std::move(os_text);
  // Every call also sets both markers to the same fixed values, so they are set exactly when some
  // operating-system text has been stored, even an empty one.
  fields_.os_text_made = 1;
  fields_.os_code = 2;
}

void InstallResult::SetPreviousVersionCode(uint32_t code) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.previous_version_code = code;
}

void InstallResult::SetInstallMode(uint8_t mode) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.install_mode = mode;
}

void InstallResult::SetMachineIdentity(uint64_t low, uint64_t high) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.machine_id_low = low;
  fields_.machine_id_high = high;
}

void InstallResult::SetInstallSeconds(uint32_t seconds) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.install_seconds = seconds;
}

void InstallResult::SetRebootDecision(uint8_t decision) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.reboot_decision = decision;
}

void InstallResult::SetFolderBrowsed() {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.folder_browsed = 1;
}

void InstallResult::SetAutoStartChecked(bool checked) {
  std::lock_guard<std::mutex> hold(lock_);
  // Stored as 1 or 0 rather than as the bool itself.
  fields_.auto_start_checked = checked ? 1 : 0;
}

ReportFields InstallResult::fields() const {
  std::lock_guard<std::mutex> hold(lock_);
  return fields_;
}

void InstallResult::SetInstallTimes(uint32_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.install_times = count;
}

void InstallResult::SetUninstallOldVersionAnswer(uint8_t answer) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.uninstall_answer = answer;
}

void InstallResult::SetPathDriveCode(uint8_t code) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.path_check_code = code;
}

void InstallResult::SetNewerVersionCheck(uint8_t found, uint8_t outcome) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.version_check_flag = found;
  fields_.version_check_outcome = outcome;
}

void InstallResult::AddTrustFlags(uint32_t flags) {
  std::lock_guard<std::mutex> hold(lock_);
  // Flags only accumulate and nothing clears them: 0x1 then 0x4 leaves 0x5.
  fields_.signature_flags |= flags;
}

void InstallResult::AddRuntimeFlags(uint32_t flags) {
  std::lock_guard<std::mutex> hold(lock_);
  fields_.protection_flags |= flags;
}

CheckFields InstallResult::checks() const {
  std::lock_guard<std::mutex> hold(lock_);
  // All seven values are copied under one lock, so they come from the same moment; the names
  // differ from `ReportFields`, for example `uninstall_answer` becomes `uninstall_old_answer`.
  CheckFields checks;
  checks.install_times = fields_.install_times;
  checks.uninstall_old_answer = fields_.uninstall_answer;
  checks.path_drive_code = fields_.path_check_code;
  checks.newer_version_found = fields_.version_check_flag;
  checks.newer_version_outcome = fields_.version_check_outcome;
  checks.trust_flags = fields_.signature_flags;
  checks.runtime_flags = fields_.protection_flags;
  return checks;
}

uint8_t InstallResult::result_category() const {
  std::lock_guard<std::mutex> hold(lock_);
  return fields_.result_category;
}

uint8_t InstallResult::result_detail() const {
  std::lock_guard<std::mutex> hold(lock_);
  return fields_.result_detail;
}

ExtractionGroup InstallResult::extraction() const {
  std::lock_guard<std::mutex> hold(lock_);
  return extraction_;
}

uint32_t InstallResult::pending_replacements() const {
  std::lock_guard<std::mutex> hold(lock_);
  return fields_.pending_replacements;
}

void MakeNameTags(const std::wstring& file_name, uint32_t* tag1,
                  uint32_t* tag2) {
  // Start of the last eight characters: a 13-character name starts at index 5, a name of 8 or
  // fewer at 0.
  const size_t first = file_name.size() > kTaggedCharacters
                           ? file_name.size() - kTaggedCharacters
                           : 0;
  uint32_t words[2] = {0, 0};
  for (size_t i = 0; first + i < file_name.size(); ++i) {
    // The report has always carried the low byte as a signed char: a byte
    // of 0x80 or more borrows from the bytes above it.
    const auto low_byte =
        static_cast<int8_t>(static_cast<uint8_t>(file_name[first + i]));
    // Characters 0 to 3 go to word 0 and 4 to 7 to word 1, with shifts 24, 16, 8 and 0 in each, so
    // the earliest character lands in the top byte.
    const int shift = 24 - 8 * static_cast<int>(i % kCharactersPerWord);
    words[i / kCharactersPerWord] +=
        static_cast<uint32_t>(static_cast<int32_t>(low_byte)) << shift;
  }
  *tag1 = words[0];
  *tag2 = words[1];
}

}  // namespace data_report
