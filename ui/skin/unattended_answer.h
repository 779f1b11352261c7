#ifndef UI_SKIN_UNATTENDED_ANSWER_H_
#define UI_SKIN_UNATTENDED_ANSWER_H_

namespace ui {

// The answers message boxes take, without being shown, in a silent run
// started with /suppressmsgboxes, where nobody could answer them. Each is
// the answer the box gives when it is dismissed (Escape or its close
// button): OK for a message, "no" for a yes/no question, "cancel" for
// retry/cancel, OK/cancel and yes/no/cancel, "abort" for
// abort/retry/ignore. The continue prompt (a running client that must be
// closed for the installation) takes "continue": it closes the client.
struct UnattendedAnswer {
  int result;        // IDOK, IDNO, IDCANCEL, ... (1 = continue for the prompt)
  const char* name;  // for the log line: "OK", "no", "cancel", ...
};

// The answer of a box of message-box type |type| (MB_* flags).
UnattendedAnswer UnattendedAnswerFor(unsigned type);
// The continue prompt's answer.
UnattendedAnswer UnattendedContinueAnswer();

}  // namespace ui

#endif  // UI_SKIN_UNATTENDED_ANSWER_H_
