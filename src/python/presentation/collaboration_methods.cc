// The collaboration members of `Presentation`: the state vector, the full
// and the partial update for peers, and taking in a peer's update. Only a
// deck opened with open_collaborative has a client id of its own to
// exchange updates under.
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/classes/record_object.h"
#include "python/core/gil.h"
#include "python/presentation/collaboration_limit.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

constexpr const char kNotCollaborative[] =
    "this presentation was not opened with open_collaborative, so it has no unique client ID; "
    "exchanging updates between standalone decks would silently diverge";

PyObject* raise(BindingError error) { return raise_binding_error(std::move(error)); }

bool refuse_standalone(const PresentationState& s) {
  if (s.is_collaborative) return false;
  raise_module_error(ExceptionId::kNotCollaborativeError, kNotCollaborative);
  return true;
}

PyObject* bytes_of(const std::string& bytes) {
  return PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
}

PyObject* method_state_vector(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       if (refuse_standalone(s)) return nullptr;
                       return bytes_of(s.session->state_vector());
                     });
}

PyObject* method_state_as_update(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       if (refuse_standalone(s)) return nullptr;
                       return bytes_of(s.session->state_as_update());
                     });
}

std::string_view view_of(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

constexpr const char* kDiffPositional[] = {"state_vector"};
constexpr ArgSpec kDiffSpec{"Presentation", "diff", kDiffPositional, 1, {}};

PyObject* method_diff(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kDiffSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::span<const std::uint8_t> vector;
        if (!convert_bytes(bound[0], "state_vector", vector)) return nullptr;
        if (refuse_standalone(s)) return nullptr;
        auto update = s.session->diff(view_of(vector));
        if (!update.ok()) return raise(std::move(update.error()));
        return bytes_of(update.value());
      },
      nullptr);
}

constexpr const char* kApplyPositional[] = {"update"};
constexpr ArgSpec kApplySpec{"Presentation", "apply_update", kApplyPositional, 1, {}};

PyObject* method_apply_update(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kApplySpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::span<const std::uint8_t> update;
        if (!convert_bytes(bound[0], "update", update)) return nullptr;
        if (refuse_standalone(s)) return nullptr;
        if (update.size() > kMaxCollaborationBytes) {
          const std::string message = "collaboration payload is " + std::to_string(update.size()) +
                                      " bytes, exceeds the " + std::to_string(kMaxCollaborationBytes) +
                                      "-byte limit";
          return raise_module_error(ExceptionId::kInvalidUpdateError, message.c_str());
        }
        // The bytes object stays alive in the argument tuple while the lock
        // is released; nothing else of Python is touched meanwhile.
        DeckSession& session = *s.session;
        auto merged = without_gil([&] { return session.apply_update(view_of(update)); });
        if (!merged.ok()) return raise(std::move(merged.error()));
        s.is_edited = true;
        return new_record_object(std::move(merged.value()));
      },
      nullptr);
}

PyMethodDef collaboration_methods[] = {
    {"state_vector", &method_state_vector, METH_NOARGS,
     "state_vector($self)\n--\n\nThis replica's state vector, to hand a peer so it can compute a diff."},
    {"state_as_update", &method_state_as_update, METH_NOARGS,
     "state_as_update($self)\n--\n\nThe whole document as one update, for a peer joining from nothing."},
    {"diff", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_diff)),
     METH_VARARGS | METH_KEYWORDS,
     "diff($self, state_vector)\n--\n\nThe update carrying everything the peer's state vector is missing."},
    {"apply_update", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_apply_update)),
     METH_VARARGS | METH_KEYWORDS, "apply_update($self, update)\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> collaboration_method_defs() { return method_group(collaboration_methods); }

}  // namespace vmq::python
