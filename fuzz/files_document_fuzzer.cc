// The files document and its placement rules. The input is the document,
// optionally followed by byte 0x01 and an archive item name. A mapped item
// lands below its folder's destination, never beside it.
#include "7z/file_path_rules.h"
#include "7z/file_xml_parser.h"
#include "7z/item_path.h"
#include "base/utf_string_conversions.h"
#include "fuzz/fuzz_support.h"
#include "tinyxml2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilenceLogging();
  const std::string_view input = fuzz::AsText(data, size);
  // Byte 0x01 separates the document from the item; without it, find returns npos, the whole input
  // is the document and the item stays empty.
  const size_t split = input.find('\x01');
  const std::string xml(input.substr(0, split));
  const std::string_view item =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  tinyxml2::XMLDocument document;
  if (document.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) return 0;
  _7z::FilesDocument files;
  if (!_7z::ReadFilesDocument(document, &files)) return 0;
  _7z::ExpandPlaceholders(
      [](std::string_view placeholder) {
        return "C:\\Dest\\" + std::string(placeholder.substr(1, placeholder.size() - 2));
      },
      &files);
  _7z::FilePathRules rules(files);
  std::wstring corrected;
  // An item name that CorrectItemPath rejects ends the run, since there is no extract path to
  // test.
  if (!_7z::CorrectItemPath(base::UTF8ToWide(item), &corrected)) return 0;
  std::wstring extract_path;
  if (!rules.GetExtractPath(corrected, &extract_path)) {
    FUZZ_CHECK(extract_path.empty());
    return 0;
  }
  bool below_a_destination = false;
  // Counts only an exact match or a continuation after a backslash, so C:\Dest\AB is not below
  // C:\Dest\A.
  for (const auto& [folder, destination] : files.mapping) {
    const std::wstring wide = base::UTF8ToWide(destination);
    if (!wide.empty() && extract_path.starts_with(wide) &&
        (extract_path.size() == wide.size() || extract_path[wide.size()] == L'\\'))
      below_a_destination = true;
  }
  FUZZ_CHECK(below_a_destination);
  // The results are ignored; these calls only have to return on an accepted path.
  rules.NeedCompareVersion(extract_path);
  rules.IsPermanent(extract_path);
  rules.IsIgnoreError(extract_path);
  return 0;
}
