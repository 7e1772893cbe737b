// The three module functions: export_pptx_structured_json,
// export_pptx_markdown_json and render_pptx_markdown_json.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace vmq::python {

// Their method descriptions, in the order the module adds them.
PyMethodDef* module_function_defs();
inline constexpr int kModuleFunctionCount = 3;

}  // namespace vmq::python
