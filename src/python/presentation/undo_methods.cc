// The undo members of `Presentation`: one local history of the changes this
// object made under the local origin.
#include "python/classes/record_object.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

PyObject* method_undo(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       const bool changed = s.session->undo();
                       if (changed) s.is_edited = true;
                       return to_python(changed);
                     });
}

PyObject* method_redo(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       const bool changed = s.session->redo();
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
    {"undo", &method_undo, METH_NOARGS, "undo($self)\n--\n\n"},
    {"redo", &method_redo, METH_NOARGS, "redo($self)\n--\n\n"},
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
