#include "python/module/module_exec.h"

#include <string>

#include "python/classes/class_registry.h"
#include "python/core/fault.h"
#include "python/core/py_ref.h"
#include "python/errors/exceptions.h"
#include "python/functions/module_functions.h"
#include "python/presentation/collaboration_limit.h"

namespace vmq::python {

struct ModuleState {
  PyObject* classes[kClassCount];
};

Py_ssize_t module_state_size() { return sizeof(ModuleState); }

int module_state_traverse(PyObject* module, visitproc visit, void* arg) {
  auto* state = static_cast<ModuleState*>(PyModule_GetState(module));
  if (state == nullptr) return 0;
  for (PyObject* type : state->classes) Py_VISIT(type);
  return 0;
}

int module_state_clear(PyObject* module) {
  auto* state = static_cast<ModuleState*>(PyModule_GetState(module));
  if (state == nullptr) return 0;
  for (PyObject*& type : state->classes) Py_CLEAR(type);
  return 0;
}

namespace {


// Appends `name` to __all__ (made on first use), then sets the attribute.
// Consumes `object`.
bool add_module_object(PyObject* module, const char* name, PyObject* object) {
  PyRef owned(object);
  if (!owned) return false;
  PyObject* dict = PyModule_GetDict(module);  // borrowed
  PyObject* all = PyDict_GetItemString(dict, "__all__");
  if (all == nullptr) {
    PyRef fresh(PyList_New(0));
    if (!fresh || PyDict_SetItemString(dict, "__all__", fresh.get()) < 0) return false;
    all = fresh.get();  // the dict keeps it alive
  }
  if (!PyList_Check(all)) {
    PyErr_SetString(PyExc_TypeError, "__all__ must be a list");
    return false;
  }
  PyRef text(PyUnicode_FromString(name));
  if (!text) return false;
  if (PyList_Append(all, text.get()) < 0) {
    const std::string fault = std::string("could not append __name__ to __all__: ") + name;
    raise_panic(fault.c_str());
    return false;
  }
  return PyModule_AddObjectRef(module, name, owned.get()) == 0;
}

bool add_class(PyObject* module, ClassId id) {
  PyObject* type = class_type(id, module);
  if (type == nullptr) {
    PyObject *cause_type, *cause, *traceback;
    PyErr_Fetch(&cause_type, &cause, &traceback);
    PyErr_NormalizeException(&cause_type, &cause, &traceback);
    if (traceback != nullptr && cause != nullptr) PyException_SetTraceback(cause, traceback);
    Py_XDECREF(cause_type);
    Py_XDECREF(traceback);
    const std::string message =
        std::string("An error occurred while initializing class ") + class_name(id);
    PyRef error(PyObject_CallFunction(PyExc_RuntimeError, "s", message.c_str()));
    if (!error) {
      Py_XDECREF(cause);
      return false;
    }
    if (cause != nullptr) PyException_SetCause(error.get(), cause);  // steals `cause`
    PyErr_SetObject(PyExc_RuntimeError, error.get());
    return false;
  }
  auto* state = static_cast<ModuleState*>(PyModule_GetState(module));
  if (state != nullptr && state->classes[static_cast<int>(id)] == nullptr) {
    state->classes[static_cast<int>(id)] = Py_NewRef(type);
  }
  return add_module_object(module, class_name(id), Py_NewRef(type));
}

bool add_exception(PyObject* module, ExceptionId id) {
  PyObject* type = exception_type(id);
  if (type == nullptr) return false;
  return add_module_object(module, exception_name(id), Py_NewRef(type));
}

bool add_function(PyObject* module, PyMethodDef* def) {
  PyRef module_name(PyModule_GetNameObject(module));
  if (!module_name) return false;
  PyRef function(PyCFunction_NewEx(def, module, module_name.get()));
  if (!function) return false;
  PyRef name(PyObject_GetAttrString(function.get(), "__name__"));
  if (!name) return false;
  const char* text = PyUnicode_Check(name.get()) ? PyUnicode_AsUTF8AndSize(name.get(), nullptr)
                                                 : nullptr;
  if (text == nullptr) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "function __name__ must be a str");
    return false;
  }
  return add_module_object(module, text, function.release());
}

bool fill_module(PyObject* module) {
  if (!PyModule_Check(module)) {
    PyErr_SetString(PyExc_TypeError, "module_exec expects a module object");
    return false;
  }
  if (!add_module_object(module, "__version__", PyUnicode_FromString("0.2.0"))) return false;
  for (int i = 0; i < kClassCount; ++i) {
    if (!add_class(module, static_cast<ClassId>(i))) return false;
  }
  for (ExceptionId id : {ExceptionId::kPptxError, ExceptionId::kStaleProposalError,
                         ExceptionId::kExportError}) {
    if (!add_exception(module, id)) return false;
  }
  PyMethodDef* functions = module_function_defs();
  for (int i = 0; i < kModuleFunctionCount; ++i) {
    if (!add_function(module, &functions[i])) return false;
  }
  for (ExceptionId id :
       {ExceptionId::kParseError, ExceptionId::kRangeError, ExceptionId::kRenderError,
        ExceptionId::kInvalidUpdateError, ExceptionId::kCollaborativeStateError,
        ExceptionId::kNotCollaborativeError}) {
    if (!add_exception(module, id)) return false;
  }
  return add_module_object(module, "MAX_COLLABORATION_BYTES",
                           PyLong_FromSize_t(kMaxCollaborationBytes));
}

}  // namespace

int module_exec(PyObject* module) {
  return guarded([&] { return fill_module(module) ? 0 : -1; }, -1);
}

}  // namespace vmq::python
