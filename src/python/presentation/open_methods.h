// The static constructors of `Presentation`: open, open_path and
// open_collaborative (METH_STATIC | METH_VARARGS | METH_KEYWORDS entries).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "opc/package/shared_bytes.h"
#include "python/presentation/parse_limits.h"

namespace vmq::python {

PyObject* presentation_open(PyObject* unused, PyObject* args, PyObject* kwargs);
PyObject* presentation_open_path(PyObject* unused, PyObject* args, PyObject* kwargs);
PyObject* presentation_open_collaborative(PyObject* unused, PyObject* args, PyObject* kwargs);

// Opens a deck from bytes with the interpreter lock released and wraps it as a
// new Presentation, which keeps `data` as its source bytes.
PyObject* open_presentation(opc::SharedBytes data, const ParseLimitValues& limits, bool collaborative,
                            std::uint64_t client_id);

}  // namespace vmq::python
