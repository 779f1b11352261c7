#ifndef TESTS_TEST_SUPPORT_CONTEXT_PROPERTY_H_
#define TESTS_TEST_SUPPORT_CONTEXT_PROPERTY_H_

#include <cstdint>
#include <string>

namespace test {

// What a test compares a setup-context property with, read back after the
// code under test ran: the stored value, or a marker when nothing is stored
// under |key| (or the value has another type), so that "never written" is
// an expectation of its own and never mistaken for an empty value.
//
// The properties live in the process-wide setup context, which a test
// scopes with its base::AtExitManager; setting one is the context's own
// SetString/SetWString/SetInt. Any thread.

// The marker of a text property that is not set.
inline constexpr char kUnset[] = "<unset>";
inline constexpr wchar_t kUnsetW[] = L"<unset>";

std::string StringProperty(const char* key);    // kUnset when not set
std::wstring WStringProperty(const char* key);  // kUnsetW when not set
// |unset| when not set; pick a value the property cannot take.
int32_t IntProperty(const char* key, int32_t unset = -1);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_CONTEXT_PROPERTY_H_
