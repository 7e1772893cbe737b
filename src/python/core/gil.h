// Running plain C++ work with the interpreter lock released.
//
// The work must not touch Python objects; it receives and returns plain data
// only. A fault inside the work travels on to the fault barrier once the lock
// is back.
//
// Taking the lock back may end the thread: a finalising interpreter ends every
// other thread that asks for it with a forced unwind. That unwind must pass,
// and the frames it passes run their destructors without the lock, on an
// interpreter that may already be gone. So the lock is taken back outside any
// handler, and a thread ended this way is marked (`thread_is_ending`): what
// would give a reference back to the interpreter then leaves it alone.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cxxabi.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "python/core/thread_ending.h"

namespace vmq::python {

// PyEval_RestoreThread, marking the thread when the interpreter ends it there.
void take_lock_back(PyThreadState* saved);

template <class Work>
auto without_gil(Work&& work) -> decltype(work()) {
  using R = decltype(work());
  PyThreadState* saved = PyEval_SaveThread();
  std::exception_ptr fault;
  if constexpr (std::is_void_v<R>) {
    try {
      std::forward<Work>(work)();
    } catch (abi::__forced_unwind&) {
      throw;  // the thread ends without the lock it never took back
    } catch (...) {
      fault = std::current_exception();
    }
    take_lock_back(saved);
    if (fault) std::rethrow_exception(fault);
  } else {
    std::optional<R> result;
    try {
      result.emplace(std::forward<Work>(work)());
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
      fault = std::current_exception();
    }
    take_lock_back(saved);
    if (fault) std::rethrow_exception(fault);
    return std::move(*result);
  }
}

}  // namespace vmq::python
