#include "python/args/convert.h"

#include "python/core/py_ref.h"

namespace vmq::python {

std::string type_name(PyObject* value) {
  PyRef name(PyType_GetName(Py_TYPE(value)));
  if (!name) {
    PyErr_Clear();
    return "?";
  }
  const char* utf8 = PyUnicode_AsUTF8AndSize(name.get(), nullptr);
  if (utf8 == nullptr) {
    PyErr_Clear();
    return "?";
  }
  return utf8;
}

void add_parameter_note(const char* parameter) {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  if (type == nullptr) return;
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value != nullptr) {
    const std::string note = std::string("while processing '") + parameter + "'";
    PyRef result(PyObject_CallMethod(value, "add_note", "s", note.c_str()));
    if (!result) PyErr_Clear();  // keep the original error rather than a failed note
  }
  PyErr_Restore(type, value, traceback);
}

bool not_an_instance(PyObject* value, const char* parameter, const char* expected) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + string&&.
  std::string message = "'";
  message += value == Py_None ? std::string("None' is") : type_name(value) + "' object is";
  message += " not an instance of '";
  message += expected;
  message += '\'';
  PyErr_SetString(PyExc_TypeError, message.c_str());
  add_parameter_note(parameter);
  return false;
}

bool convert_str(PyObject* value, const char* parameter, std::string& out) {
  if (!PyUnicode_Check(value)) return not_an_instance(value, parameter, "str");
  Py_ssize_t length = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(value, &length);
  if (utf8 == nullptr) {
    add_parameter_note(parameter);
    return false;
  }
  out.assign(utf8, static_cast<std::size_t>(length));
  return true;
}

bool convert_bytes(PyObject* value, const char* parameter, std::span<const std::uint8_t>& out) {
  if (!PyBytes_Check(value)) return not_an_instance(value, parameter, "bytes");
  char* data = nullptr;
  Py_ssize_t length = 0;
  if (PyBytes_AsStringAndSize(value, &data, &length) < 0) {
    add_parameter_note(parameter);
    return false;
  }
  out = {reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)};
  return true;
}

bool to_u64(PyObject* value, std::uint64_t& out) {
  PyRef index(PyNumber_Index(value));
  if (!index) return false;
  const unsigned long long converted = PyLong_AsUnsignedLongLong(index.get());
  if (converted == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
  out = converted;
  return true;
}

bool convert_bool(PyObject* value, const char* parameter, bool& out) {
  if (!PyBool_Check(value)) return not_an_instance(value, parameter, "bool");
  out = value == Py_True;
  return true;
}

bool convert_u64(PyObject* value, const char* parameter, std::uint64_t& out) {
  if (to_u64(value, out)) return true;
  add_parameter_note(parameter);
  return false;
}

bool convert_path(PyObject* value, const char* parameter, std::string& out) {
  PyRef path(PyOS_FSPath(value));
  if (!path) {
    add_parameter_note(parameter);
    return false;
  }
  if (!PyUnicode_Check(path.get())) {
    const std::string message =
        "expected a str path or a path-like object giving str, not " + type_name(path.get());
    PyErr_SetString(PyExc_TypeError, message.c_str());
    add_parameter_note(parameter);
    return false;
  }
  if (!convert_str(path.get(), parameter, out)) return false;
  if (out.find('\0') != std::string::npos) {
    PyErr_SetString(PyExc_ValueError, "embedded null byte");
    add_parameter_note(parameter);
    return false;
  }
  return true;
}

bool check_optional_dict(PyObject* value, const char* parameter) {
  if (value == nullptr || value == Py_None || PyDict_Check(value)) return true;
  return not_an_instance(value, parameter, "dict");
}

}  // namespace vmq::python
