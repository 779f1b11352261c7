/*
 * Reads an uninstall record file, parses it with tinyxml2 and lists every child element of
 * Uninstall/Files as its element name, a space and its path attribute.
 */
#include "tests/test_support/uninstall_record_entries.h"

#include "base/file_util.h"
#include "base/utf_string_conversions.h"
#include "tinyxml2.h"

namespace test {

std::vector<std::wstring> UninstallRecordEntries(const std::wstring& record_path) {
  std::vector<std::wstring> entries;
  std::string text;
  if (!base::ReadFileToString(record_path, &text)) return entries;
  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return entries;
  const tinyxml2::XMLElement* root = document.FirstChildElement("Uninstall");
  const tinyxml2::XMLElement* files = root ? root->FirstChildElement("Files") : nullptr;
  for (const tinyxml2::XMLElement* entry = files ? files->FirstChildElement() : nullptr; entry;
       entry = entry->NextSiblingElement()) {
    const char* path = entry->Attribute("path");
    // Any element name is taken, not only File and Dir; a missing path attribute leaves the name
    // followed by a single space.
    entries.push_back(base::UTF8ToWide(std::string(entry->Name()) + " " + (path ? path : "")));
  }
  return entries;
}

}  // namespace test
