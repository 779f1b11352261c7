#ifndef TESTS_TEST_SUPPORT_RUN_TASK_WIN_H_
#define TESTS_TEST_SUPPORT_RUN_TASK_WIN_H_

#include <string>

namespace test {

// test::RunTask (run_task.h) for a task that sends messages to windows of
// the calling thread and waits for them to be handled: the task runs on a
// test::TaskThread while the calling thread dispatches its windows'
// messages; whatever is still queued when the task has returned is
// dispatched before this returns. Failure as RunTask's.
void RunTaskWhilePumping(const std::string& class_name);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_RUN_TASK_WIN_H_
