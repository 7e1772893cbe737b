#include "python/presentation/presentation_object.h"

#include <new>
#include <sstream>

#include "python/classes/class_registry.h"
#include "python/core/py_ref.h"

namespace vmq::python {

namespace {

constexpr const char kRustStyleName[] = "_velmarquinth_pptx::PyPresentation";

struct PresentationFields {
  std::atomic<std::int64_t> borrow{0};  // 0 free, n > 0 shared, -1 exclusive
  std::thread::id owner;
  PresentationState* state = nullptr;
};

constexpr std::size_t kFieldsOffset =
    (sizeof(PyObject) + alignof(PresentationFields) - 1) / alignof(PresentationFields) *
    alignof(PresentationFields);

PresentationFields& fields_of(PyObject* self) {
  return *std::launder(
      reinterpret_cast<PresentationFields*>(reinterpret_cast<char*>(self) + kFieldsOffset));
}

std::string thread_text(std::thread::id id) {
  std::ostringstream out;
  out << id;
  return out.str();
}

}  // namespace

int presentation_basic_size() { return static_cast<int>(kFieldsOffset + sizeof(PresentationFields)); }

PyObject* new_presentation_object(PresentationState state) {
  PyObject* type = class_type_for_result(ClassId::kPresentation);
  if (type == nullptr) return nullptr;
  // Everything that can throw happens before the object exists.
  auto owned_state = std::make_unique<PresentationState>(std::move(state));
  auto alloc = reinterpret_cast<allocfunc>(
      PyType_GetSlot(reinterpret_cast<PyTypeObject*>(type), Py_tp_alloc));
  PyObject* self = alloc(reinterpret_cast<PyTypeObject*>(type), 0);
  if (self == nullptr) return nullptr;
  PresentationFields* fields = new (&fields_of(self)) PresentationFields();
  fields->owner = std::this_thread::get_id();
  fields->state = owned_state.release();
  return self;
}

ReceiverAccess::ReceiverAccess(PyObject* self, BorrowKind kind) : kind_(kind) {
  PresentationFields& fields = fields_of(self);
  const std::thread::id caller = std::this_thread::get_id();
  if (caller != fields.owner) {
    const std::string text = std::string("assertion `left == right` failed: ") + kRustStyleName +
                             " is unsendable, but sent to another thread\n  left: " +
                             thread_text(caller) + "\n right: " + thread_text(fields.owner);
    raise_panic(text.c_str());
    return;
  }
  std::int64_t current = fields.borrow.load();
  if (kind == BorrowKind::kShared) {
    do {
      if (current == -1) {
        PyErr_SetString(PyExc_RuntimeError, "Already mutably borrowed");
        return;
      }
    } while (!fields.borrow.compare_exchange_weak(current, current + 1));
  } else {
    std::int64_t expected = 0;
    if (!fields.borrow.compare_exchange_strong(expected, -1)) {
      PyErr_SetString(PyExc_RuntimeError, "Already borrowed");
      return;
    }
  }
  flag_ = &fields.borrow;
  state_ = fields.state;
}

ReceiverAccess::~ReceiverAccess() {
  if (flag_ == nullptr) return;
  if (kind_ == BorrowKind::kShared) {
    flag_->fetch_sub(1);
  } else {
    flag_->store(0);
  }
}

void presentation_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  PresentationFields& fields = fields_of(self);
  if (std::this_thread::get_id() == fields.owner) {
    delete fields.state;
  } else {
    // The state is confined to its thread; destroying it here could race
    // with nothing we can see, so it is abandoned instead.
    PyObject *saved_type, *saved_value, *saved_traceback;
    PyErr_Fetch(&saved_type, &saved_value, &saved_traceback);
    PyErr_Format(PyExc_RuntimeError, "%s is unsendable, but is being dropped on another thread",
                 kRustStyleName);
    PyErr_WriteUnraisable(nullptr);
    PyErr_Restore(saved_type, saved_value, saved_traceback);
  }
  fields.~PresentationFields();
  auto free_slot = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free_slot(self);
  Py_DECREF(type);
}

}  // namespace vmq::python
