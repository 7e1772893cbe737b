// Running plain C++ work with the interpreter lock released.
//
// The work must not touch Python objects; it receives and returns plain data
// only. A fault inside the work re-takes the lock before it travels on to the
// fault barrier.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <type_traits>
#include <utility>

namespace vmq::python {

template <class Work>
auto without_gil(Work&& work) -> decltype(work()) {
  PyThreadState* saved = PyEval_SaveThread();
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      std::forward<Work>(work)();
      PyEval_RestoreThread(saved);
    } else {
      auto result = std::forward<Work>(work)();
      PyEval_RestoreThread(saved);
      return result;
    }
  } catch (...) {
    PyEval_RestoreThread(saved);
    throw;
  }
}

}  // namespace vmq::python
