#include "ui/skin/unattended_answer.h"

#include <string>

#include "gtest/gtest.h"
#include "setup/resource_ids.h"

namespace ui {
namespace {

// Every button set takes the answer that leaves things as they are; icon
// and modality flags do not change it.
TEST(UnattendedAnswerTest, EachButtonSetTakesItsNegativeAnswer) {
  constexpr unsigned kExclamation = 0x30;
  constexpr unsigned kSystemModal = 0x1000;
  struct Case {
    unsigned type;
    int result;
    const char* name;
  } const cases[] = {
      {0x0, IDOK, "OK"},           // OK
      {0x1, IDCANCEL, "cancel"},   // OK, cancel
      {0x2, IDABORT, "abort"},     // abort, retry, ignore
      {0x3, IDCANCEL, "cancel"},   // yes, no, cancel
      {0x4, IDNO, "no"},           // yes, no
      {0x5, IDCANCEL, "cancel"},   // retry, cancel
      {0x4 | kExclamation | kSystemModal, IDNO, "no"},
      {0x5 | kExclamation | kSystemModal, IDCANCEL, "cancel"},
      {0x10, IDOK, "OK"},          // an error message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    const UnattendedAnswer answer = UnattendedAnswerFor(c.type);
    EXPECT_EQ(c.result, answer.result);
    EXPECT_EQ(std::string(c.name), answer.name);
  }
}

// The running-client prompt closes the client rather than end the run.
TEST(UnattendedAnswerTest, ContinuePromptContinues) {
  EXPECT_EQ(1, UnattendedContinueAnswer().result);
  EXPECT_EQ(std::string("continue"), UnattendedContinueAnswer().name);
}

}  // namespace
}  // namespace ui
