/*
 * Opens an XML file by wide path and hands the open stream to tinyxml2 for parsing.
 */
#include "setup/xml_document_file.h"

#include <cstdio>
#include <memory>

#include "base/file_util.h"

namespace install {

tinyxml2::XMLError LoadXmlDocument(const std::wstring& path,
                                   tinyxml2::XMLDocument* document) {
  // The unique_ptr closes the file with fclose on every return, including after a failed parse.
  std::unique_ptr<FILE, int (*)(FILE*)> file(base::OpenFile(path, "rb"),
                                             &std::fclose);
  if (!file) return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
  return document->LoadFile(file.get());
}

}  // namespace install
