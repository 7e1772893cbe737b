// Filling a module object with everything the module offers, in order.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace vmq::python {

// Module state: strong references to the classes the module exposes.
struct ModuleState;
Py_ssize_t module_state_size();
int module_state_traverse(PyObject* module, visitproc visit, void* arg);
int module_state_clear(PyObject* module);

// The execution slot shared by every module definition built from these
// sources. Returns 0, or -1 with an exception set.
int module_exec(PyObject* module);

}  // namespace vmq::python
