// The fault barrier: no C++ exception ever unwinds into the interpreter.
//
// Every function the interpreter calls runs its body through `guarded`. A C++
// exception that reaches it (an internal fault such as a failed allocation)
// becomes the panic exception, which derives from BaseException so that an
// `except Exception` handler in the host does not swallow it.
//
// One unwind passes: the one that ends a thread (`abi::__forced_unwind`, as
// a finalising interpreter ends a thread that asks for the interpreter lock
// back). It must travel on to the thread's start, so `guarded` is not
// noexcept and rethrows it; swallowing it aborts the process.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cxxabi.h>

#include <exception>
#include <utility>

namespace vmq::python {

// Sets the panic exception with `text` (a generic text when null). Aborts the
// process if even that fails, since nothing sound is left to do.
void raise_panic(const char* text) noexcept;

// The panic exception class, created on first use (borrowed; null on failure).
PyObject* panic_exception_type() noexcept;

template <class Body>
auto guarded(Body&& body, decltype(body()) failure) -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& fault) {
    raise_panic(fault.what());
  } catch (...) {
    raise_panic(nullptr);
  }
  return failure;
}

}  // namespace vmq::python
