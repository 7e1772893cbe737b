#include "python/classes/class_registry.h"

#include <string>

#include "python/core/fault.h"
#include "python/core/py_ref.h"

namespace vmq::python {

namespace {

constexpr const char* kClassNames[kClassCount] = {
    "Presentation", "Deck",      "Slide",         "Shape",    "Story",      "Paragraph",
    "TextRun",      "Rect",      "Stroke",        "Media",    "DisplayList", "Png",
    "SlideEdit",    "ShapeEdit", "TransformEdit", "FillEdit", "StrokeEdit", "AdjustEdit",
    "TextEdit",     "Comment",   "CommentEdit",
};

// Process-wide cells: a type is built once and never released, so every module
// object made from this library (for example after a re-import) shares it.
PyObject* g_class_types[kClassCount] = {};

const PyType_Spec* spec_for(ClassId id) {
  for (auto family : {snapshot_class_spec, edit_class_spec, output_class_spec,
                      presentation_class_spec}) {
    if (const PyType_Spec* spec = family(id)) return spec;
  }
  return nullptr;
}

std::string text_of_pending_error() {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  std::string text = "unknown error";
  if (value != nullptr) {
    PyRef described(PyObject_Str(value));
    const char* utf8 = described ? PyUnicode_AsUTF8AndSize(described.get(), nullptr) : nullptr;
    if (utf8 != nullptr) text = utf8;
  }
  PyErr_Restore(type, value, traceback);
  return text;
}

}  // namespace

const char* class_name(ClassId id) { return kClassNames[static_cast<int>(id)]; }

PyObject* class_type(ClassId id, PyObject* module) {
  const int index = static_cast<int>(id);
  if (g_class_types[index] != nullptr) return g_class_types[index];
  const PyType_Spec* spec = spec_for(id);
  if (spec == nullptr) {
    PyErr_Format(PyExc_SystemError, "no type spec for class %s", class_name(id));
    return nullptr;
  }
  PyObject* type = module != nullptr ? PyType_FromModuleAndSpec(module, const_cast<PyType_Spec*>(spec), nullptr)
                                     : PyType_FromSpec(const_cast<PyType_Spec*>(spec));
  if (type == nullptr) return nullptr;
  g_class_types[index] = type;
  return type;
}

PyObject* class_type_for_result(ClassId id) {
  PyObject* type = class_type(id);
  if (type != nullptr) return type;
  const std::string cause = text_of_pending_error();
  PyErr_WriteUnraisable(nullptr);
  const std::string text = std::string("failed to create type object for `") + class_name(id) +
                           "`: " + cause;
  raise_panic(text.c_str());
  return nullptr;
}

PyObject* refuse_instantiation(PyTypeObject* type, PyObject*, PyObject*) {
  PyObject* object = reinterpret_cast<PyObject*>(type);
  PyRef module(PyObject_GetAttrString(object, "__module__"));
  PyRef qualname(PyObject_GetAttrString(object, "__qualname__"));
  if (!module || !qualname) return nullptr;
  PyErr_Format(PyExc_TypeError, "cannot create '%S.%S' instances", module.get(), qualname.get());
  return nullptr;
}

}  // namespace vmq::python
