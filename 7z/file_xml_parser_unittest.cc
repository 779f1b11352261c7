/*
 * Checks ParseFilesDocument against the shipped resource and against small inline documents. The
 * cases cover map ordering and first-wins keys, the sibling walk, debug assertions on missing
 * attributes, absent sections, and the error logged for unparsable text or another root.
 */
#include "7z/file_xml_parser.h"

#include <string>
#include <utility>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/source_path.h"
#include "tinyxml2.h"

namespace _7z {
namespace {

using Mapping = std::vector<std::pair<std::string, std::string>>;
using List = std::vector<std::string>;

// Copies the map in iteration order, so comparing with a vector also checks the key order.
Mapping InOrder(const FilesDocument& document) {
  return Mapping(document.mapping.begin(), document.mapping.end());
}

class FilesDocumentTest : public testing::Test {
 protected:
  bool Parse(const std::string& xml, FilesDocument* document) {
    return ParseFilesDocument(xml, document);
  }
};

TEST_F(FilesDocumentTest, ReadsEverySectionOfTheDocumentAsShipped) {
  FilesDocument document;
  std::string shipped;
  // Read from the source tree, so this test follows the resource that is shipped.
  ASSERT_TRUE(base::ReadFileToString(test::SourcePath("resources/files.xml"), &shipped));
  ASSERT_TRUE(ParseFilesDocument(shipped, &document));
  // Keys come out sorted, not in the order the document lists them.
  EXPECT_EQ((Mapping{{"Application Data", "$appdata$"},
                     {"Common", "$common$"},
                     {"Files", "$intallpath$"},
                     {"LocalAppData", "$localappdata$"},
                     {"SysDir", "$temppath$"}}),
            InOrder(document));
  EXPECT_EQ(List{"$common$"}, document.version_paths);
  EXPECT_EQ((List{"$appdata$\\Orvane\\Lumo\\Skins\\system", "$common$"}),
            document.permanent_paths);
  EXPECT_EQ(List{"$appdata$\\Orvane\\Lumo\\SafeBase"},
            document.ignore_error_paths);
}

TEST_F(FilesDocumentTest, FirstDefinitionWinsAndKeysSortByteWise) {
  FilesDocument document;
  // Of the two "Files" entries only the one with path "first" survives. "Files" sorts before
  // "FilesExtra" because a prefix sorts first.
  ASSERT_TRUE(Parse(
      "<Files><FileMapping>"
      "<Mapping folder=\"files\" path=\"lower\"/>"
      "<Mapping folder=\"Files\" path=\"first\"/>"
      "<Mapping folder=\"\xE6\x96\x87\xE4\xBB\xB6\" path=\"cjk\"/>"
      "<Mapping folder=\"Files\" path=\"second\"/>"
      "<Mapping folder=\"FilesExtra\" path=\"extra\"/>"
      "</FileMapping></Files>",
      &document));
  // Upper case before lower case, bytes above 0x7F after ASCII.
  EXPECT_EQ((Mapping{{"Files", "first"},
                     {"FilesExtra", "extra"},
                     {"files", "lower"},
                     {"\xE6\x96\x87\xE4\xBB\xB6", "cjk"}}),
            InOrder(document));
}

TEST_F(FilesDocumentTest, SiblingsCountWhateverTheirNameFromTheFirstEntryOn) {
  FilesDocument document;
  // Other comes before the first Mapping and Note before the first Path, so both are skipped;
  // Entry and Extra follow them and are read.
  ASSERT_TRUE(Parse(
      "<Files>"
      "<FileMapping><Other folder=\"Before\" path=\"b\"/>"
      "<Mapping folder=\"A\" path=\"a\"/><Entry folder=\"C\" path=\"c\"/>"
      "</FileMapping>"
      "<Permanent><Note path=\"skipped\"/><Path path=\"p1\"/><Extra path=\"p2\"/>"
      "</Permanent>"
      "</Files>",
      &document));
  EXPECT_EQ((Mapping{{"A", "a"}, {"C", "c"}}), InOrder(document));
  EXPECT_EQ((List{"p1", "p2"}), document.permanent_paths);
}

TEST_F(FilesDocumentTest, MissingAttributesAreAssertedAndLeftEmpty) {
  // DCHECK is enabled only around the parse, so the failed checks are logged and captured; it is
  // turned off again before the expectations.
  logging::SetDcheckState(logging::ENABLE_DCHECK);
  test::ScopedLogCapture log;
  FilesDocument document;
  const bool parsed = Parse(
      "<Files>"
      "<FileMapping><Mapping path=\"$common$\"/><Mapping folder=\"Files\"/>"
      "</FileMapping>"
      "<FileVersion><Path/></FileVersion>"
      "<IgnoreError><Path path=\"$appdata$\"/><Path/></IgnoreError>"
      "</Files>",
      &document);
  logging::SetDcheckState(logging::DISABLE_DCHECK);
  ASSERT_TRUE(parsed);
  // The entry without a folder attribute maps the empty key, which sorts first.
  EXPECT_EQ((Mapping{{"", "$common$"}, {"Files", ""}}), InOrder(document));
  EXPECT_EQ(List{""}, document.version_paths);
  EXPECT_EQ((List{"$appdata$", ""}), document.ignore_error_paths);
  EXPECT_EQ(1, log.CountLinesWith({"Check failed: folder_name. "}));
  EXPECT_EQ(1, log.CountLinesWith({"Check failed: path_name. "}));
  // Two Path elements lack the attribute: the one in FileVersion and the second one in
  // IgnoreError.
  EXPECT_EQ(2, log.CountLinesWith({"Check failed: path. "}));
}

TEST_F(FilesDocumentTest, AbsentSectionsAreEmpty) {
  FilesDocument document;
  // Only Permanent is present; the other three members stay empty.
  ASSERT_TRUE(Parse("<Files><Permanent><Path path=\"$common$\"/></Permanent></Files>",
                    &document));
  EXPECT_TRUE(document.mapping.empty());
  EXPECT_TRUE(document.version_paths.empty());
  EXPECT_EQ(List{"$common$"}, document.permanent_paths);
  EXPECT_TRUE(document.ignore_error_paths.empty());
}

TEST_F(FilesDocumentTest, UnreadableDocumentsFailWithTheParserError) {
  const struct {
    const char* name;
    const char* xml;
    std::string line;
  } kCases[] = {
      {"empty text", "", "ErrorID = " + std::to_string(tinyxml2::XML_ERROR_EMPTY_DOCUMENT)},
      {"broken element", "<Files><FileMapping></Files>",
       "ErrorID = " + std::to_string(tinyxml2::XML_ERROR_MISMATCHED_ELEMENT)},
      {"other root", "<Registry/>", "files document has no \"Files\" element"},
  };
  // Each case captures its own log and expects exactly one error line with its text. The other
  // root parses as XML and fails only on the missing Files element.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScopedLogCapture log;
    FilesDocument document;
    EXPECT_FALSE(Parse(c.xml, &document));
    EXPECT_EQ(1, log.CountLinesWith({":ERROR:", c.line}));
  }
}

}  // namespace
}  // namespace _7z
