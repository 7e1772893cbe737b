// The extension's only exported symbol: PyInit__velmarquinth_pptx.
#include "python/module/module_exec.h"

namespace {

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&vmq::python::module_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_velmarquinth_pptx",
    "",
    0,  // set from module_state_size() at init
    nullptr,
    module_slots,
    &vmq::python::module_state_traverse,
    &vmq::python::module_state_clear,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__velmarquinth_pptx(void) {
  module_def.m_size = vmq::python::module_state_size();
  return PyModuleDef_Init(&module_def);
}
