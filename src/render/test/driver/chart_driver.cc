// _vmq_chart_driver: the chart number formatter called from Python, so the
// tests can check it against an independent formatter over many values and
// codes. Test-only.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "render/chart/number_format.h"

namespace {

// format_number_code(value, code) -> str, or None when the code is refused.
PyObject* format_number_code(PyObject*, PyObject* args) {
  double value = 0;
  const char* code = nullptr;
  Py_ssize_t length = 0;
  if (!PyArg_ParseTuple(args, "ds#", &value, &code, &length)) return nullptr;
  const std::optional<std::string> text =
      vmq::render::chart::format_number_code(value, std::string_view(code, size_t(length)));
  if (!text) Py_RETURN_NONE;
  return PyUnicode_DecodeUTF8(text->data(), Py_ssize_t(text->size()), "strict");
}

PyMethodDef methods[] = {
    {"format_number_code", format_number_code, METH_VARARGS,
     "format_number_code(value, code) -> text, or None when the code is not supported"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {PyModuleDef_HEAD_INIT, "_vmq_chart_driver", nullptr, -1, methods};

}  // namespace

PyMODINIT_FUNC PyInit__vmq_chart_driver() { return PyModule_Create(&module); }
