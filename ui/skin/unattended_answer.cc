/*
 * Maps a message box's MB_ type to the answer a silent run gives: the button-set bits go through
 * ResultForEscape, and the result is paired with its log name.
 */
#include "ui/skin/unattended_answer.h"

#include "setup/resource_ids.h"
#include "ui/skin/message_box_layout.h"

namespace ui {
namespace {

const char* ResultName(int result) {
  switch (result) {
    case IDOK: return "OK";
    case IDCANCEL: return "cancel";
    case IDABORT: return "abort";
    case IDRETRY: return "retry";
    case IDIGNORE: return "ignore";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "?";
  }
}

// The low four bits hold the button set: 0x1034 masks to 4, yes/no.
constexpr unsigned kButtonSetMask = 0x0F;
constexpr int kContinue = 1;

}  // namespace

UnattendedAnswer UnattendedAnswerFor(unsigned type) {
  const int result = ResultForEscape(static_cast<int>(type & kButtonSetMask));
  return {result, ResultName(result)};
}

UnattendedAnswer UnattendedContinueAnswer() { return {kContinue, "continue"}; }

}  // namespace ui
