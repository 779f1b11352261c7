// The uninstall record round trip: every path it records reads back
// exactly, whatever characters it holds (those XML can carry at all).
#include <unistd.h>

#include <cstdio>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/utf_string_conversions.h"
#include "fuzz/fuzz_support.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "tinyxml2.h"

namespace {

// Characters below 0x20 other than TAB, LF and CR cannot be in an XML 1.0
// document at all, not even as references.
bool XmlCanHold(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilenceLogging();
  const std::string value = base::WideToUTF8(base::UTF8ToWide(fuzz::AsText(data, size)));
  if (value.empty() || !XmlCanHold(value)) return 0;
  static const std::string record =
      "/tmp/orvane_fuzz_record_" + std::to_string(::getpid()) + ".xml";
  {
    base::AtExitManager fresh_builder;
    install::UninstallXMLBuilder* builder = install::UninstallXMLBuilder::GetInstance();
    FUZZ_CHECK(builder->OpenRecord(base::UTF8ToWide(record)));
    builder->AddFile(base::UTF8ToWide(value));
    builder->Save();
  }
  tinyxml2::XMLDocument document;
  FUZZ_CHECK(document.LoadFile(record.c_str()) == tinyxml2::XML_SUCCESS);
  std::remove(record.c_str());
  const tinyxml2::XMLElement* file =
      document.RootElement()->FirstChildElement("Files")->FirstChildElement("File");
  FUZZ_CHECK(file && file->Attribute("path"));
  FUZZ_CHECK(value == file->Attribute("path"));
  return 0;
}
