// The 21 classes of the module: their ids in registration order and their
// type objects, created once per process on first use.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace vmq::python {

enum class ClassId : int {
  kPresentation,
  kDeck,
  kSlide,
  kShape,
  kStory,
  kParagraph,
  kTextRun,
  kRect,
  kStroke,
  kMedia,
  kDisplayList,
  kPng,
  kSlideEdit,
  kShapeEdit,
  kTransformEdit,
  kFillEdit,
  kStrokeEdit,
  kAdjustEdit,
  kTextEdit,
  kComment,
  kCommentEdit,
};
inline constexpr int kClassCount = 21;

const char* class_name(ClassId id);

// The type object (borrowed), created on first use from the class's spec and
// associated with `module` when one is given. Null with the creation error set.
PyObject* class_type(ClassId id, PyObject* module = nullptr);

// As class_type, for use while converting a result: a type that cannot be
// built is reported as unraisable and the call faults with the panic exception.
PyObject* class_type_for_result(ClassId id);

// Specs of each class family (null for ids of other families).
const PyType_Spec* snapshot_class_spec(ClassId id);
const PyType_Spec* edit_class_spec(ClassId id);
const PyType_Spec* output_class_spec(ClassId id);
const PyType_Spec* presentation_class_spec(ClassId id);

// The tp_new of every class: objects come only from the module's own code.
PyObject* refuse_instantiation(PyTypeObject* type, PyObject* args, PyObject* kwargs);

}  // namespace vmq::python
