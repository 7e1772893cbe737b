// The methods of `Presentation` come in groups, one per file that defines
// them (inspection, editing, comments, collaboration, rendering, ...). Each
// group is a sentinel-terminated PyMethodDef array exposed as a span; the
// class joins them into one table the first time its type is built.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <span>

namespace vmq::python {

// The entries of a sentinel-terminated array, sentinel excluded.
template <std::size_t N>
std::span<const PyMethodDef> method_group(const PyMethodDef (&table)[N]) {
  static_assert(N >= 1, "a method group ends with its sentinel");
  return std::span<const PyMethodDef>(table, N - 1);
}

// One function per group. A new group adds its function here and to the
// list in method_groups.cc.
std::span<const PyMethodDef> inspection_method_defs();
std::span<const PyMethodDef> saving_method_defs();
std::span<const PyMethodDef> export_method_defs();
std::span<const PyMethodDef> editing_method_defs();
std::span<const PyMethodDef> comment_method_defs();
std::span<const PyMethodDef> collaboration_method_defs();
std::span<const PyMethodDef> undo_method_defs();
std::span<const PyMethodDef> font_method_defs();
std::span<const PyMethodDef> rendering_method_defs();
std::span<const PyMethodDef> batch_method_defs();
std::span<const PyMethodDef> proposal_method_defs();

// Getters of the groups' read-only properties, listed with the class's own.
PyObject* get_comment_flavor(PyObject* self, void*);
PyObject* get_can_undo(PyObject* self, void*);
PyObject* get_can_redo(PyObject* self, void*);

// Every group's entries in order, then the sentinel; built once.
PyMethodDef* presentation_method_table();

}  // namespace vmq::python
