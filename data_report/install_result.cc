/*
 * Keeps the install report's counters and fields in one process-wide object guarded by a single
 * mutex, so tasks on any thread may set them. Setters overwrite, or in the flag methods OR in,
 * their fields, and getters return copies made under the lock. MakeNameTags packs the tail of a
 * file name into two words for the extraction error.
 */
#include "data_report/install_result.h"

#include <cstddef>

#include "base/path_util.h"
#include "base/singleton.h"

namespace data_report {

namespace {

// A name tag covers the last eight characters, four to a word.
constexpr size_t kTaggedCharacters = 8;
// Two words of four characters make up the eight tagged characters.
constexpr size_t kCharactersPerWord = 4;

}  // namespace

// static
InstallResult* InstallResult::GetInstance() {
  return base::Singleton<InstallResult>::get();
}

void InstallResult::SetResultPair(uint8_t category, uint8_t detail) {
  // Both values change under one lock, so a reader never sees a category paired with a stale
  // detail.
  std::lock_guard<std::mutex> hold(lock_);
  result_category_ = category;
  result_detail_ = detail;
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
  // The tags are computed before the lock is taken, which keeps the locked section short.
  MakeNameTags(base::BaseName(file_path), &tag1, &tag2);
  std::lock_guard<std::mutex> hold(lock_);
  extraction_.error_type = error_type;
  extraction_.name_tag1 = tag1;
  extraction_.name_tag2 = tag2;
}

void InstallResult::AddPendingReplacement() {
  std::lock_guard<std::mutex> hold(lock_);
  ++pending_replacements_;
}

void InstallResult::SetInstallTimes(uint32_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  checks_.install_times = count;
}

void InstallResult::SetUninstallOldVersionAnswer(uint8_t answer) {
  std::lock_guard<std::mutex> hold(lock_);
  checks_.uninstall_old_answer = answer;
}

void InstallResult::SetPathDriveCode(uint8_t code) {
  std::lock_guard<std::mutex> hold(lock_);
  checks_.path_drive_code = code;
}

void InstallResult::SetNewerVersionCheck(uint8_t found, uint8_t outcome) {
  std::lock_guard<std::mutex> hold(lock_);
  checks_.newer_version_found = found;
  checks_.newer_version_outcome = outcome;
}

void InstallResult::AddTrustFlags(uint32_t flags) {
  std::lock_guard<std::mutex> hold(lock_);
  // Flags accumulate across calls; nothing here ever clears them.
  checks_.trust_flags |= flags;
}

void InstallResult::AddRuntimeFlags(uint32_t flags) {
  std::lock_guard<std::mutex> hold(lock_);
  checks_.runtime_flags |= flags;
}

CheckFields InstallResult::checks() const {
  std::lock_guard<std::mutex> hold(lock_);
  // The copy is made under the lock, so the caller gets one consistent snapshot of all check
  // fields.
  return checks_;
}

uint8_t InstallResult::result_category() const {
  std::lock_guard<std::mutex> hold(lock_);
  return result_category_;
}

uint8_t InstallResult::result_detail() const {
  std::lock_guard<std::mutex> hold(lock_);
  return result_detail_;
}

ExtractionGroup InstallResult::extraction() const {
  std::lock_guard<std::mutex> hold(lock_);
  return extraction_;
}

uint32_t InstallResult::pending_replacements() const {
  std::lock_guard<std::mutex> hold(lock_);
  return pending_replacements_;
}

void MakeNameTags(const std::wstring& file_name, uint32_t* tag1,
                  uint32_t* tag2) {
  // Names of eight characters or fewer start at their first character, leaving the unused low
  // bytes at zero.
  const size_t first = file_name.size() > kTaggedCharacters
                           ? file_name.size() - kTaggedCharacters
                           : 0;
  uint32_t words[2] = {0, 0};
  for (size_t i = 0; first + i < file_name.size(); ++i) {
    // The report has always carried the low byte as a signed char: a byte
    // of 0x80 or more borrows from the bytes above it.
    const auto low_byte =
        static_cast<int8_t>(static_cast<uint8_t>(file_name[first + i]));
    // Character 0 of each word goes into the top byte; for "ab", tag1 is 0x61620000 and tag2 is 0.
    const int shift = 24 - 8 * static_cast<int>(i % kCharactersPerWord);
    // A byte such as 0xE9 at shift 16 adds 0xFFE90000, that is, it subtracts 0x170000 modulo 2^32.
    words[i / kCharactersPerWord] +=
        static_cast<uint32_t>(static_cast<int32_t>(low_byte)) << shift;
  }
  *tag1 = words[0];
  *tag2 = words[1];
}

}  // namespace data_report
