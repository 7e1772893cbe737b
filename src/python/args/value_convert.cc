#include "python/args/value_convert.h"

#include "python/args/convert.h"
#include "python/core/py_ref.h"

namespace vmq::python {

namespace {

bool failed(const char* parameter) {
  add_parameter_note(parameter);
  return false;
}

bool given(PyObject* value) { return value != nullptr && value != Py_None; }

}  // namespace

bool convert_i64(PyObject* value, const char* parameter, std::int64_t& out) {
  PyRef index(PyNumber_Index(value));
  if (!index) return failed(parameter);
  const long long converted = PyLong_AsLongLong(index.get());
  if (converted == -1 && PyErr_Occurred()) return failed(parameter);
  out = converted;
  return true;
}

bool convert_u32(PyObject* value, const char* parameter, std::uint32_t& out) {
  PyRef index(PyNumber_Index(value));
  if (!index) return failed(parameter);
  const unsigned long long converted = PyLong_AsUnsignedLongLong(index.get());
  if (converted == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    // Negative values keep the interpreter's own message; too large ones
    // get the one every other unsigned conversion of the module gives.
    PyRef zero(PyLong_FromLong(0));
    const int negative = zero ? PyObject_RichCompareBool(index.get(), zero.get(), Py_LT) : -1;
    if (negative != 0) return failed(parameter);
    PyErr_Clear();
  } else if (converted <= 0xFFFFFFFFull) {
    out = static_cast<std::uint32_t>(converted);
    return true;
  }
  PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
  return failed(parameter);
}

bool convert_optional_str(PyObject* value, const char* parameter, std::optional<std::string>& out) {
  out.reset();
  if (!given(value)) return true;
  std::string text;
  if (!convert_str(value, parameter, text)) return false;
  out = std::move(text);
  return true;
}

bool convert_optional_bool(PyObject* value, const char* parameter, std::optional<bool>& out) {
  out.reset();
  if (!given(value)) return true;
  if (!PyBool_Check(value)) return not_an_instance(value, parameter, "bool");
  out = value == Py_True;
  return true;
}

bool convert_optional_f64(PyObject* value, const char* parameter, std::optional<double>& out) {
  out.reset();
  if (!given(value)) return true;
  const double number = PyFloat_AsDouble(value);
  if (number == -1.0 && PyErr_Occurred()) return failed(parameter);
  out = number;
  return true;
}

bool convert_guide_dict(PyObject* value, const char* parameter, std::map<std::string, double>& out) {
  out.clear();
  if (!PyDict_Check(value)) return not_an_instance(value, parameter, "dict");
  // A copy of the items: float() of a foreign value may run code that
  // changes the dict.
  PyRef items(PyDict_Items(value));
  if (!items) return failed(parameter);
  const Py_ssize_t count = PyList_Size(items.get());
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject* pair = PyList_GetItem(items.get(), i);  // borrowed from the list
    if (pair == nullptr) return failed(parameter);
    std::string name;
    if (!convert_str(PyTuple_GetItem(pair, 0), parameter, name)) return false;
    const double number = PyFloat_AsDouble(PyTuple_GetItem(pair, 1));
    if (number == -1.0 && PyErr_Occurred()) return failed(parameter);
    out[std::move(name)] = number;
  }
  return true;
}

}  // namespace vmq::python
