#ifndef TASK_TASK_CATALOGUE_H_
#define TASK_TASK_CATALOGUE_H_

#include <string>
#include <vector>

namespace task {

// The class whose nodes end a run; the dispatcher knows the flow has ended
// when one of them has run.
inline constexpr char kTaskExitClassName[] = "TaskExit";

// Every task class the setup has, in registration order. The factory's
// table follows this order; flow tools check documents against it.
const std::vector<std::string>& TaskCatalogue();

}  // namespace task

#endif  // TASK_TASK_CATALOGUE_H_
