#include "data_report/install_result.h"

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
  return base::Singleton<InstallResult>::get();
}

void InstallResult::SetResultPair(uint8_t category, uint8_t detail) {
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
  MakeNameTags(base::BaseName(file_path), &tag1, &tag2);
  std::lock_guard<std::mutex> hold(lock_);
  extraction_.error_type = error_type;
  extraction_.name_tag1 = tag1;
  extraction_.name_tag2 = tag2;
}

void InstallResult::AddPendingReplacement() {
  std::lock_guard<std::mutex> hold(lock_);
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

ReportFields InstallResult::fields() const {
  std::lock_guard<std::mutex> hold(lock_);
  return fields_;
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
  const size_t first = file_name.size() > kTaggedCharacters
                           ? file_name.size() - kTaggedCharacters
                           : 0;
  uint32_t words[2] = {0, 0};
  for (size_t i = 0; first + i < file_name.size(); ++i) {
    // The report has always carried the low byte as a signed char: a byte
    // of 0x80 or more borrows from the bytes above it.
    const auto low_byte =
        static_cast<int8_t>(static_cast<uint8_t>(file_name[first + i]));
    const int shift = 24 - 8 * static_cast<int>(i % kCharactersPerWord);
    words[i / kCharactersPerWord] +=
        static_cast<uint32_t>(static_cast<int32_t>(low_byte)) << shift;
  }
  *tag1 = words[0];
  *tag2 = words[1];
}

}  // namespace data_report
