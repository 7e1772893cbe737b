#include "python/presentation/parse_limits.h"

#include <cstring>
#include <string>

#include "python/args/convert.h"
#include "python/core/py_ref.h"

namespace vmq::python {

bool parse_limits(PyObject* limits, ParseLimitValues& out) {
  out = ParseLimitValues{};
  if (limits == nullptr || limits == Py_None) return true;
  Py_ssize_t position = 0;
  PyObject* borrowed_key = nullptr;
  PyObject* borrowed_value = nullptr;
  while (PyDict_Next(limits, &position, &borrowed_key, &borrowed_value)) {
    // Held while converting: a value's __index__ may change the dict.
    const PyRef key_ref = PyRef::borrowed(borrowed_key);
    const PyRef value_ref = PyRef::borrowed(borrowed_value);
    PyObject* key = key_ref.get();
    PyObject* value = value_ref.get();
    if (!PyUnicode_Check(key)) {
      PyErr_SetString(PyExc_TypeError, "parse limit names must be strings");
      return false;
    }
    // The value is converted before the name is recognised, and its error
    // travels unchanged.
    std::uint64_t number = 0;
    if (!to_u64(value, number)) return false;
    Py_ssize_t length = 0;
    const char* name = PyUnicode_AsUTF8AndSize(key, &length);
    if (name == nullptr) return false;
    const std::string_view key_text(name, static_cast<std::size_t>(length));
    bool known = false;
    for (const ParseLimitField& field : kParseLimitFields) {
      if (key_text == field.name) {
        out.*field.field = number;
        known = true;
        break;
      }
    }
    if (!known) {
      PyErr_Format(PyExc_ValueError, "unknown parse limit %U", key);
      return false;
    }
  }
  return true;
}

}  // namespace vmq::python
