#ifndef SEVENZ_FILE_XML_PARSER_H_
#define SEVENZ_FILE_XML_PARSER_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace _7z {

// The files document as written, UTF-8 throughout, placeholders unexpanded.
struct FilesDocument {
  // Archive top-level folder -> destination directory, in byte-wise order of
  // the folder name; the first definition of a folder wins.
  std::map<std::string, std::string> mapping;
  // Destinations below these get the version rule ("FileVersion").
  std::vector<std::string> version_paths;
  // Destinations below these stay out of the uninstall record ("Permanent").
  std::vector<std::string> permanent_paths;
  // Destinations below these may be skipped when unwritable ("IgnoreError").
  std::vector<std::string> ignore_error_paths;
};

// Reads the document's text |xml| (the setup takes it from its own
// resources, never back from a file another process could change) into
// |*document|. A parse error logs "ErrorID = " and the parser's error
// number; a document without a "Files" root logs why. Both return false.
// Missing attributes are assertion failures and leave empty values; absent
// sections are empty.
bool ParseFilesDocument(std::string_view xml, FilesDocument* document);

// The same over a document already loaded.
bool ReadFilesDocument(const tinyxml2::XMLDocument& xml,
                       FilesDocument* document);

}  // namespace _7z

#endif  // SEVENZ_FILE_XML_PARSER_H_
