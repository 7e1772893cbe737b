// Module definition of _velmarquinth_pptx (multi-phase initialisation).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

int module_exec(PyObject* module) {
  if (PyModule_AddStringConstant(module, "__version__", "0.2.0") < 0) return -1;
  return 0;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_velmarquinth_pptx",
    "Read, edit, render and write PowerPoint decks.",
    0,
    nullptr,
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__velmarquinth_pptx(void) { return PyModuleDef_Init(&module_def); }
