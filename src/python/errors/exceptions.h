// The module's exception classes and the mapping of binding errors onto them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/errors/binding_error.h"

namespace vmq::python {

enum class ExceptionId : int {
  kPptxError,
  kParseError,
  kRangeError,
  kRenderError,
  kInvalidUpdateError,
  kCollaborativeStateError,
  kNotCollaborativeError,
  kStaleProposalError,
  kExportError,
};
inline constexpr int kExceptionCount = 9;

// The class for `id`, created on first use and kept for the life of the
// process (borrowed). Null with a pending exception when it cannot be created.
PyObject* exception_type(ExceptionId id);

// The name the module exports the class under ("PptxError").
const char* exception_name(ExceptionId id);

// Sets the Python exception for `error` and returns null, so callers can write
// `return raise_binding_error(...)`.
PyObject* raise_binding_error(BindingError error);

// Sets `PptxError(message)` (or another class of the module) and returns null.
PyObject* raise_module_error(ExceptionId id, const char* message);

}  // namespace vmq::python
