#ifndef SETUP_XML_RESOURCE_H_
#define SETUP_XML_RESOURCE_H_

#include <string>

namespace setup {

// Writes the bytes of this executable's resource of type "XML" and id
// |resource_id| to |target_path|, unchanged, replacing the file. False only
// if the file cannot be opened; a missing resource leaves an empty file.
bool WriteXmlResourceToFile(const std::wstring& target_path, int resource_id);

// Reads the bytes of this executable's "XML" resource |resource_id| into
// |*bytes|, with no file in between (nothing another process could change
// before it is parsed). False, with the reason logged, when it is missing.
bool ReadXmlResource(int resource_id, std::string* bytes);

}  // namespace setup

#endif  // SETUP_XML_RESOURCE_H_
