// Argument descriptions and binding of positional and keyword arguments.
//
// Binding follows the interpreter's own rules and wording, checked in this
// order: too many positional arguments, unknown or repeated keywords, missing
// positional parameters, missing keyword-only parameters.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <span>

namespace vmq::python {

struct KeywordParam {
  const char* name;
  bool required;
};

struct ArgSpec {
  const char* class_name;  // null for module functions
  const char* function_name;
  std::span<const char* const> positional;
  std::size_t required_positional;
  std::span<const KeywordParam> keyword_only;

  std::size_t parameter_count() const { return positional.size() + keyword_only.size(); }
};

// Fills `bound` (parameter_count() entries: positional ones first, then the
// keyword-only ones) with borrowed references, null for parameters not given.
// Returns false with a TypeError set on the first problem.
bool bind_arguments(const ArgSpec& spec, PyObject* args, PyObject* kwargs, PyObject** bound);

}  // namespace vmq::python
