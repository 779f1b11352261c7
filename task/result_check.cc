/*
 * Checks that a setup property holds the failed-result value. A missing property trips a debug
 * assertion, and so does any other value, which also returns false.
 */
#include "task/result_check.h"

#include <string>

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

namespace task {

bool ResultFailed(const char* key) {
  std::string result;
  const bool has_result = setup::SetupContext::GetString(key, &result);
  DCHECK(has_result);
  if (result != setup::kResultFailed) {
    DCHECK(false);
    return false;
  }
  return true;
}

}  // namespace task
