#ifndef TASK_RESULT_CHECK_H_
#define TASK_RESULT_CHECK_H_

namespace task {

// For the tasks that report a failed step: true when the setup property
// |key| holds "ResultFailed". The flow reaches such a task only through a
// condition on exactly that value, so anything else is a flow-document
// fault, noted by a debug assertion; the caller then does nothing.
bool ResultFailed(const char* key);

}  // namespace task

#endif  // TASK_RESULT_CHECK_H_
