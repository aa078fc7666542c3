#pragma once
// Internal controls of procedure instances, for tests: a switch that makes MakeProcInstance fail and
// the number of instances made and not yet freed.

#include <cstddef>

namespace platform::kernel {

// While on, MakeProcInstance returns null, as Windows does when it cannot make a thunk.
void fail_proc_instances(bool fail);
size_t live_proc_instances();

}  // namespace platform::kernel
