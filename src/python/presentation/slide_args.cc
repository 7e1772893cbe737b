#include "python/presentation/slide_args.h"

#include <cstdint>

#include "python/core/py_ref.h"
#include "python/errors/exceptions.h"
#include "python/presentation/deck_session.h"

namespace vmq::python {

namespace {

constexpr const char kSlideTypeError[] = "slide must be an ID (str) or an index (int)";

bool index_out_of_range(PyObject* argument, std::size_t count) {
  PyErr_Format(PyExc_IndexError, "slide index %S out of range for %zu slide(s)", argument, count);
  return false;
}

}  // namespace

bool refuse_bool_slide(PyObject* argument) {
  if (!PyBool_Check(argument)) return false;
  PyErr_SetString(PyExc_TypeError, "slide must be an ID (str) or an index (int), not bool");
  return true;
}

std::optional<std::size_t> slide_position(const std::vector<std::string>& ids,
                                          PyObject* argument) {
  if (PyUnicode_Check(argument)) {
    Py_ssize_t length = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(argument, &length);
    if (utf8 == nullptr) return std::nullopt;
    const std::string_view id(utf8, static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == id) return i;
    }
    PyRef message(PyUnicode_FromFormat("no slide with ID %U", argument));
    if (message) PyErr_SetObject(PyExc_KeyError, message.get());
    return std::nullopt;
  }
  if (!PyLong_Check(argument)) {
    PyErr_SetString(PyExc_TypeError, kSlideTypeError);
    return std::nullopt;
  }
  const unsigned long long index = PyLong_AsUnsignedLongLong(argument);
  if (index == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();  // negative or at least 2^64: out of range like any other
    index_out_of_range(argument, ids.size());
    return std::nullopt;
  }
  if (index >= ids.size()) {
    index_out_of_range(argument, ids.size());
    return std::nullopt;
  }
  return static_cast<std::size_t>(index);
}

std::optional<std::size_t> deck_slide_position(const DeckSession& session, PyObject* argument) {
  if (refuse_bool_slide(argument)) return std::nullopt;
  auto ids = session.slide_ids();
  if (!ids.ok()) {
    raise_binding_error(std::move(ids.error()));
    return std::nullopt;
  }
  return slide_position(ids.value(), argument);
}

std::optional<std::string> slide_id_for_edit(const std::vector<std::string>& ids,
                                             PyObject* argument) {
  if (PyUnicode_Check(argument)) {
    Py_ssize_t length = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(argument, &length);
    if (utf8 == nullptr) return std::nullopt;
    return std::string(utf8, static_cast<std::size_t>(length));
  }
  const std::optional<std::size_t> position = slide_position(ids, argument);
  if (!position) return std::nullopt;
  return ids[*position];
}

}  // namespace vmq::python
