#include "python/core/held_bytes.h"

#include <cstdint>
#include <memory>

#include "python/core/thread_ending.h"

namespace vmq::python {

namespace {

void give_back(const void* object) noexcept {
  // After the interpreter has finished there is nobody to give it back to.
  if (!Py_IsInitialized()) return;
  // Nor on a thread the interpreter is ending: it may not take the lock.
  if (thread_is_ending()) return;
  // Takes the lock only when this thread does not hold it already.
  const PyGILState_STATE state = PyGILState_Ensure();
  Py_DECREF(const_cast<PyObject*>(static_cast<const PyObject*>(object)));
  PyGILState_Release(state);
}

}  // namespace

opc::SharedBytes held_bytes_of(PyObject* bytes, std::span<const std::uint8_t> contents) {
  Py_INCREF(bytes);
  // Should the owner fail to be made, it gives the reference back itself.
  std::shared_ptr<const void> owner(static_cast<const void*>(bytes), give_back);
  return opc::SharedBytes(std::move(owner), contents.data(), contents.size());
}

}  // namespace vmq::python
