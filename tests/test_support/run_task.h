#ifndef TESTS_TEST_SUPPORT_RUN_TASK_H_
#define TESTS_TEST_SUPPORT_RUN_TASK_H_

#include <string>

namespace task_object {
class RuntimeObject;
}

namespace test {

// Runs the task class |class_name| once, as a flow's step would run it:
// a new instance from the task factory (the table the flow documents name
// classes from), its Run(|node|) on the calling thread, the instance
// destroyed when Run has returned. |node| is the step's node for classes
// that read its name or parameters, null for the others; the caller keeps
// it. What the task did is read back from the setup context, the result
// record, the file system or the registry afterwards.
//
// Threads: the calling thread, which stands for the step's thread; to run
// a task that shows a message box, call this from a test::TaskThread
// (task_thread_win.h) or through test::RunAndAnswer (message_box_win.h).
// Failure: an unknown class records a test failure naming it, and nothing
// runs; the caller's test goes on, and what it reads back fails as well.
void RunTask(const std::string& class_name, task_object::RuntimeObject* node = nullptr);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_RUN_TASK_H_
