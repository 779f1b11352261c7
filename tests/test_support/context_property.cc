/*
 * Reads setup-context properties back for tests, giving a marker or the caller's sentinel whenever
 * the context's getter reports failure.
 */
#include "tests/test_support/context_property.h"

#include "setup/setup_context.h"

namespace test {

std::string StringProperty(const char* key) {
  std::string value;
  // On failure the marker is returned, whatever the getter left in |value|.
  return setup::SetupContext::GetString(key, &value) ? value : kUnset;
}

std::wstring WStringProperty(const char* key) {
  std::wstring value;
  return setup::SetupContext::GetWString(key, &value) ? value : kUnsetW;
}

int32_t IntProperty(const char* key, int32_t unset) {
  int32_t value = unset;
  return setup::SetupContext::GetInt(key, &value) ? value : unset;
}

}  // namespace test
