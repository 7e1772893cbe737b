// _vmq_binding_testing: the module built from the same sources plus hooks
// that let the Python tests reach records and checks before the engine can
// open decks. Never shipped.
#include "python/module/module_exec.h"
#include "python/testing/testing_hooks.h"

namespace {

int testing_exec(PyObject* module) {
  if (vmq::python::module_exec(module) < 0) return -1;
  return vmq::python::testing::add_testing_hooks(module);
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&testing_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_vmq_binding_testing",
    "",
    0,
    nullptr,
    module_slots,
    &vmq::python::module_state_traverse,
    &vmq::python::module_state_clear,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__vmq_binding_testing(void) {
  module_def.m_size = vmq::python::module_state_size();
  return PyModuleDef_Init(&module_def);
}
