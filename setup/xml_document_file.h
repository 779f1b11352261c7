#ifndef SETUP_XML_DOCUMENT_FILE_H_
#define SETUP_XML_DOCUMENT_FILE_H_

#include <string>

#include "tinyxml2.h"

namespace install {

// Loads the XML file at |path| (any characters, wide on Windows) into
// |document|; XML_ERROR_FILE_NOT_FOUND when it cannot be opened.
tinyxml2::XMLError LoadXmlDocument(const std::wstring& path,
                                   tinyxml2::XMLDocument* document);

}  // namespace install

#endif  // SETUP_XML_DOCUMENT_FILE_H_
