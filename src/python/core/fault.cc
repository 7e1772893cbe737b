#include "python/core/fault.h"

#include <cstdio>
#include <cstdlib>

#include "python/core/engine_text.h"

namespace vmq::python {

namespace {
constexpr const char kGenericFaultText[] = "internal fault in _velmarquinth_pptx";
PyObject* g_panic_type = nullptr;  // created once, never released
}  // namespace

PyObject* panic_exception_type() noexcept {
  if (g_panic_type == nullptr) {
    g_panic_type = PyErr_NewExceptionWithDoc(
        "_velmarquinth_pptx.PanicException",
        "An internal fault of the engine. It derives from BaseException so that\n"
        "ordinary `except Exception` handlers do not hide it.",
        PyExc_BaseException, nullptr);
  }
  return g_panic_type;
}

void raise_panic(const char* text) noexcept {
  PyObject* type = panic_exception_type();
  if (type == nullptr) {
    std::fputs("uncaught panic at ffi boundary\n", stderr);
    std::abort();
  }
  // A fault's text may quote outside bytes; the panic is raised whatever they are.
  raise_with_engine_text(type, text != nullptr && text[0] != '\0' ? text : kGenericFaultText);
}

}  // namespace vmq::python
