/*
 * Joins the source tree's root, a slash and the relative path into one wide string.
 */
#include "base/utf_string_conversions.h"
#include "tests/test_support/source_path.h"

namespace test {

std::wstring SourcePath(const std::string& relative) {
  return base::UTF8ToWide(std::string(ORVANE_SOURCE_DIR) + "/" + relative);
}

}  // namespace test
