#include "python/core/gil.h"

namespace vmq::python {

namespace {
// Per thread, and set only on the way out of a thread the interpreter ends.
thread_local bool t_thread_ending = false;
}  // namespace

bool thread_is_ending() noexcept { return t_thread_ending; }

void take_lock_back(PyThreadState* saved) {
  try {
    PyEval_RestoreThread(saved);
  } catch (abi::__forced_unwind&) {
    t_thread_ending = true;
    throw;
  }
}

}  // namespace vmq::python
