#ifndef TESTS_TEST_SUPPORT_TASK_THREAD_WIN_H_
#define TESTS_TEST_SUPPORT_TASK_THREAD_WIN_H_

#include <atomic>
#include <functional>
#include <thread>

namespace test {

// Runs |run| on a thread of its own, as a flow runs a step away from the
// thread that watches it, while the test's thread looks at what the code
// shows (a message box, a window) and answers it.
//
// Threads: |run| on the new thread, everything else on the creating
// thread. Ownership: |run| is kept until the thread ends; what it refers
// to must outlive the object. Failure: whatever way the scope ends, the
// thread is joined; while |run| has not returned, every dialog box of this
// process still on screen is answered IDCANCEL (Escape) first, so a test
// that failed before answering reports its failure instead of hanging or
// aborting the test program.
class TaskThread {
 public:
  explicit TaskThread(std::function<void()> run);
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Whether |run| has returned. Any thread.
  bool finished() const { return finished_; }
  // The same as a flag, for the waits that stop early once the code has
  // finished without asking (test::WaitForMessageBox, AnswerMessageBox).
  const std::atomic<bool>* finished_flag() const { return &finished_; }

  // Waits until |run| has returned. Answers nothing: a box left open keeps
  // it waiting, as the code under test would.
  void Join();

 private:
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_TASK_THREAD_WIN_H_
