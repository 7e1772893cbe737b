// The undo members of `Presentation`: one local history of the changes this
// object made under the local origin.
#include "python/classes/record_object.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

// One step back (undo) or forward (redo); the deck counts as edited when
// the step changed it.
template <bool Forward>
PyObject* method_step(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       const bool changed = Forward ? s.session->redo() : s.session->undo();
                       if (changed) s.is_edited = true;
                       return to_python(changed);
                     });
}

PyObject* method_add_undo_barrier(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       s.session->add_undo_barrier();
                       Py_RETURN_NONE;
                     });
}

PyMethodDef undo_methods[] = {
    {"undo", &method_step<false>, METH_NOARGS, "undo($self)\n--\n\n"},
    {"redo", &method_step<true>, METH_NOARGS, "redo($self)\n--\n\n"},
    {"add_undo_barrier", &method_add_undo_barrier, METH_NOARGS,
     "add_undo_barrier($self)\n--\n\nClose the current undo step so the next edit starts a new one."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

PyObject* get_can_undo(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.session->can_undo()); });
}

PyObject* get_can_redo(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.session->can_redo()); });
}

std::span<const PyMethodDef> undo_method_defs() { return method_group(undo_methods); }

}  // namespace vmq::python
