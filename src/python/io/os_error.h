// Raising a file error as the interpreter's OSError (or the subclass its code
// selects, such as FileNotFoundError), with the path as its filename.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "python/io/file_io.h"

namespace vmq::python {

// Always returns null.
PyObject* raise_os_error(const FileError& error, const std::string& path);

}  // namespace vmq::python
