#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace vmq::python::testing {

// Adds the hook functions (not part of __all__).
int add_testing_hooks(PyObject* module);

}  // namespace vmq::python::testing
