#include "python/core/engine_text.h"

#include "python/core/py_ref.h"

namespace vmq::python {

PyObject* engine_text_to_python(std::string_view text) noexcept {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
}

PyObject* raise_with_engine_text(PyObject* type, std::string_view text) noexcept {
  PyRef message(engine_text_to_python(text));
  if (message) PyErr_SetObject(type, message.get());
  return nullptr;
}

}  // namespace vmq::python
