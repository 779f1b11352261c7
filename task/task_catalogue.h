#ifndef TASK_TASK_CATALOGUE_H_
#define TASK_TASK_CATALOGUE_H_

#include <string>
#include <vector>

namespace task {

// Every task class the setup has, in registration order. The factory's
// table follows this order; flow tools check documents against it.
const std::vector<std::string>& TaskCatalogue();

}  // namespace task

#endif  // TASK_TASK_CATALOGUE_H_
