// Owned Python reference that releases itself (the interpreter lock must be
// held). On a thread the interpreter is ending it lets the reference go
// unreleased instead (see thread_ending.h).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <utility>

#include "python/core/thread_ending.h"

namespace vmq::python {

class PyRef {
 public:
  PyRef() = default;
  // Takes over a new reference (may be null when the call that made it failed).
  explicit PyRef(PyObject* owned) : object_(owned) {}
  static PyRef borrowed(PyObject* object) {
    Py_XINCREF(object);
    return PyRef(object);
  }
  PyRef(const PyRef&) = delete;
  PyRef& operator=(const PyRef&) = delete;
  PyRef(PyRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  PyRef& operator=(PyRef&& other) noexcept {
    if (this != &other) {
      release_held();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~PyRef() { release_held(); }

  PyObject* get() const { return object_; }
  PyObject* release() { return std::exchange(object_, nullptr); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  void release_held() {
    if (object_ != nullptr && !thread_is_ending()) Py_DECREF(object_);
  }

  PyObject* object_ = nullptr;
};

}  // namespace vmq::python
