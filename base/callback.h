#ifndef BASE_CALLBACK_H_
#define BASE_CALLBACK_H_

#include <functional>

namespace base {

// A task body: runs at most once and may own move-only state.
using OnceClosure = std::move_only_function<void()>;

}  // namespace base

#endif  // BASE_CALLBACK_H_
