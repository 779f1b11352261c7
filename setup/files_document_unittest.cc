// Checks the files document the setup ships, as stored in resources/.

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "gtest/gtest.h"
#include "tinyxml2.h"

namespace setup {
namespace {

using Row = std::tuple<std::string, std::string, std::string, std::string>;

std::string Attribute(const tinyxml2::XMLElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "<none>";
}

TEST(FilesDocumentTest, ShippedContent) {
  // ORVANE_SOURCE_DIR comes from the build. The file is read in binary so that the byte-order mark
  // and line ends reach the checks unchanged.
  const std::string path = std::string(ORVANE_SOURCE_DIR) + "/resources/files.xml";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in),
                          std::istreambuf_iterator<char>()};
  // A missing file reads as empty and stops the test here with its path. More than three bytes
  // means the mark plus at least one byte of XML.
  ASSERT_GT(bytes.size(), 3u) << path;
  EXPECT_EQ("\xEF\xBB\xBF", bytes.substr(0, 3)) << "no UTF-8 byte-order mark";

  tinyxml2::XMLDocument xml;
  // The buffer still begins with the byte-order mark; tinyxml2 skips a leading UTF-8 mark when it
  // parses.
  ASSERT_EQ(tinyxml2::XML_SUCCESS, xml.Parse(bytes.data(), bytes.size()));
  const tinyxml2::XMLElement* root = xml.RootElement();
  ASSERT_NE(nullptr, root);
  EXPECT_STREQ("Files", root->Name());

  // Section, row element, "folder", "path" in document order.
  std::vector<Row> rows;
  // Only two levels are walked: each child of the root is a section, each of its children a row.
  // Anything nested deeper is not compared.
  for (const auto* section = root->FirstChildElement(); section;
       section = section->NextSiblingElement()) {
    for (const auto* row = section->FirstChildElement(); row;
         row = row->NextSiblingElement()) {
      rows.emplace_back(section->Name(), row->Name(), Attribute(row, "folder"),
                        Attribute(row, "path"));
    }
  }
  // The vectors are compared whole, so order and count both matter: swapping the two Permanent
  // rows or adding a tenth row fails the test.
  const std::vector<Row> expected = {
      {"FileMapping", "Mapping", "Application Data", "$appdata$"},
      {"FileMapping", "Mapping", "LocalAppData", "$localappdata$"},
      {"FileMapping", "Mapping", "Common", "$common$"},
      {"FileMapping", "Mapping", "SysDir", "$temppath$"},
      {"FileMapping", "Mapping", "Files", "$intallpath$"},
      {"FileVersion", "Path", "<none>", "$common$"},
      {"Permanent", "Path", "<none>", "$appdata$\\Orvane\\Lumo\\Skins\\system"},
      {"Permanent", "Path", "<none>", "$common$"},
      {"IgnoreError", "Path", "<none>", "$appdata$\\Orvane\\Lumo\\SafeBase"},
  };
  EXPECT_EQ(expected, rows);
}

}  // namespace
}  // namespace setup
