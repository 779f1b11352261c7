/*
 * Turns the files document, XML with a Files root, into a FilesDocument: one mapping section and
 * three path-list sections, each found as the first child element with its name. Entries are read
 * from attributes. A missing attribute is asserted in debug builds and stored as an empty string.
 */
#include "7z/file_xml_parser.h"

#include "base/logging.h"
#include "tinyxml2.h"

namespace _7z {

namespace {

using tinyxml2::XMLElement;

void ReadMapping(const XMLElement* section,
                 std::map<std::string, std::string>* mapping) {
  if (!section) return;
  // Starts at the first Mapping child and then takes every following sibling whatever its name, so
  // elements before the first Mapping are skipped and all elements after it are read.
  for (const XMLElement* entry = section->FirstChildElement("Mapping"); entry;
       entry = entry->NextSiblingElement()) {
    const char* folder_name = entry->Attribute("folder");
    DCHECK(folder_name);
    const char* path_name = entry->Attribute("path");
    DCHECK(path_name);
    // emplace leaves an existing key untouched, so a repeated folder keeps its first path.
    mapping->emplace(folder_name ? folder_name : "", path_name ? path_name : "");
  }
}

void ReadPathList(const XMLElement* section, std::vector<std::string>* list) {
  if (!section) return;
  for (const XMLElement* entry = section->FirstChildElement("Path"); entry;
       entry = entry->NextSiblingElement()) {
    const char* path = entry->Attribute("path");
    DCHECK(path);
    list->emplace_back(path ? path : "");
  }
}

}  // namespace

bool ReadFilesDocument(const tinyxml2::XMLDocument& xml,
                       FilesDocument* document) {
  const XMLElement* root = xml.FirstChildElement("Files");
  if (!root) {
    LOG(ERROR) << "files document has no \"Files\" element";
    return false;
  }
  // Results are added to what |*document| already holds, and nothing is cleared first. Only the
  // first section of each name is read.
  ReadMapping(root->FirstChildElement("FileMapping"), &document->mapping);
  ReadPathList(root->FirstChildElement("FileVersion"), &document->version_paths);
  ReadPathList(root->FirstChildElement("Permanent"), &document->permanent_paths);
  ReadPathList(root->FirstChildElement("IgnoreError"),
               &document->ignore_error_paths);
  return true;
}

bool ParseFilesDocument(std::string_view xml, FilesDocument* document) {
  tinyxml2::XMLDocument parsed;
  // The explicit length lets the view be parsed without a terminating NUL.
  const tinyxml2::XMLError error = parsed.Parse(xml.data(), xml.size());
  if (error != tinyxml2::XML_SUCCESS) {
    LOG(ERROR) << "ErrorID = " << static_cast<int>(error);
    return false;
  }
  return ReadFilesDocument(parsed, document);
}

}  // namespace _7z
