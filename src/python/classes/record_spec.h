// Building blocks of a record class's PyType_Spec.
#pragma once

#include "python/classes/record_object.h"

// The slots every record class has.
#define VMQ_RECORD_SLOTS(Type, getsets)                                                  \
  {Py_tp_new, reinterpret_cast<void*>(&::vmq::python::refuse_instantiation)},            \
      {Py_tp_dealloc, reinterpret_cast<void*>(&::vmq::python::record_dealloc<Type>)},   \
      {Py_tp_repr, reinterpret_cast<void*>(&::vmq::python::record_repr<Type>)},         \
  {                                                                                      \
    Py_tp_getset, const_cast<PyGetSetDef*>(getsets)                                      \
  }

#define VMQ_SLOTS_END {0, nullptr}

// The interpreter's default flags and nothing else: no subclassing, no
// instance dictionary, no garbage-collection participation.
#define VMQ_RECORD_TYPE_SPEC(Type, name, slots) \
  {"velmarquinth_pptx." name, ::vmq::python::record_basic_size<Type>(), 0, Py_TPFLAGS_DEFAULT, slots}
