// The `Presentation` class: properties, inspection methods, slots and the
// type spec. The static constructors live in open_methods.cc.
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/classes/record_object.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/open_methods.h"
#include "python/presentation/presentation_object.h"
#include "python/presentation/slide_args.h"

namespace vmq::python {

namespace {

PyObject* raise(BindingError error) { return raise_binding_error(std::move(error)); }

// --- properties ---------------------------------------------------------------

PyObject* get_client_id(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.session->client_id()); });
}

PyObject* get_is_collaborative(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.is_collaborative); });
}

PyObject* get_is_edited(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.is_edited); });
}

PyObject* get_author(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.author); });
}

PyObject* get_origin(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return PyUnicode_FromString(origin_name(s.origin)); });
}

int refuse_delete(PyObject* value) {
  if (value != nullptr) return 0;
  PyErr_SetString(PyExc_AttributeError, "property has no deleter");
  return -1;
}

// Setters convert their value first, then check the thread and take the
// exclusive borrow.
int set_author(PyObject* self, PyObject* value, void*) {
  return guarded(
      [&]() -> int {
        if (refuse_delete(value) < 0) return -1;
        std::string author;
        if (!convert_str(value, "author", author)) return -1;
        ReceiverAccess access(self, BorrowKind::kExclusive);
        if (!access.granted()) return -1;
        access.state().author = std::move(author);
        return 0;
      },
      -1);
}

int set_origin(PyObject* self, PyObject* value, void*) {
  return guarded(
      [&]() -> int {
        if (refuse_delete(value) < 0) return -1;
        std::string text;
        if (!convert_str(value, "origin", text)) return -1;
        ReceiverAccess access(self, BorrowKind::kExclusive);
        if (!access.granted()) return -1;
        const std::string lowered = ascii_lowercase(text);
        const std::optional<Origin> origin = origin_from_name(lowered);
        if (!origin) {
          const std::string message =
              "origin must be local, agent, remote, or system, not " + lowered;
          PyRef text_object(to_python(message));
          if (text_object) PyErr_SetObject(PyExc_ValueError, text_object.get());
          return -1;
        }
        access.state().origin = *origin;
        return 0;
      },
      -1);
}

PyObject* get_slide_count(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto ids = s.session->slide_ids();
                       if (!ids.ok()) return raise(std::move(ids.error()));
                       return to_python(std::uint64_t{ids.value().size()});
                     });
}

PyObject* get_slide_ids(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto ids = s.session->slide_ids();
                       if (!ids.ok()) return raise(std::move(ids.error()));
                       return to_python(ids.value());
                     });
}

PyObject* get_width_emu(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto deck = s.session->snapshot();
                       if (!deck.ok()) return raise(std::move(deck.error()));
                       return to_python(deck.value()->width_emu);
                     });
}

PyObject* get_height_emu(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto deck = s.session->snapshot();
                       if (!deck.ok()) return raise(std::move(deck.error()));
                       return to_python(deck.value()->height_emu);
                     });
}

PyObject* get_layouts(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.session->layouts()); });
}

PyGetSetDef presentation_properties[] = {
    {"client_id", &get_client_id, nullptr, nullptr, nullptr},
    {"is_collaborative", &get_is_collaborative, nullptr,
     "Whether this deck was opened with `open_collaborative`. Only then does\n"
     "it carry a client ID peers can converge against.",
     nullptr},
    {"is_edited", &get_is_edited, nullptr,
     "Whether the engine has accepted an edit since the deck was opened.", nullptr},
    {"author", &get_author, &set_author, nullptr, nullptr},
    {"origin", &get_origin, &set_origin,
     "One of local, agent, remote, or system. Only local edits enter the\nlocal undo stack.",
     nullptr},
    {"slide_count", &get_slide_count, nullptr, nullptr, nullptr},
    {"slide_ids", &get_slide_ids, nullptr, nullptr, nullptr},
    {"width_emu", &get_width_emu, nullptr, nullptr, nullptr},
    {"height_emu", &get_height_emu, nullptr, nullptr, nullptr},
    {"layouts", &get_layouts, nullptr, "Layout part paths, as `insert_slide` expects them.",
     nullptr},
    {"comment_flavor", &get_comment_flavor, nullptr, nullptr, nullptr},
    {"can_undo", &get_can_undo, nullptr, nullptr, nullptr},
    {"can_redo", &get_can_redo, nullptr, nullptr, nullptr},
    VMQ_GETSET_END,
};

// --- inspection -----------------------------------------------------------------

// The reading rule for a slide argument, then one slide of a fresh snapshot.
PyObject* read_slide(PresentationState& s, PyObject* argument) {
  const std::optional<std::size_t> index = deck_slide_position(*s.session, argument);
  if (!index) return nullptr;
  auto deck = s.session->snapshot();
  if (!deck.ok()) return raise(std::move(deck.error()));
  const auto& slides = deck.value()->slides;
  if (*index >= slides.size()) {
    // Only when the slide list and the snapshot disagree.
    PyErr_Format(PyExc_IndexError, "slide index %zu out of range", *index);
    return nullptr;
  }
  const std::shared_ptr<const SlideRecord>& slide = slides[*index];
  if (slide->index == *index) return new_record_object<SlideRecord>(slide);
  SlideRecord renumbered = *slide;
  renumbered.index = *index;
  return new_record_object(std::move(renumbered));
}

PyObject* method_snapshot(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto deck = s.session->snapshot();
                       if (!deck.ok()) return raise(std::move(deck.error()));
                       return new_record_object(std::move(deck.value()));
                     });
}

constexpr const char* kSlideParameter[] = {"slide"};
constexpr ArgSpec kSlideSpec{"Presentation", "slide", kSlideParameter, 1, {}};

PyObject* method_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kSlideSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        return read_slide(access.state(), bound[0]);
      },
      nullptr);
}

constexpr const char* kStoryParameter[] = {"story_id"};
constexpr ArgSpec kStorySpec{"Presentation", "story", kStoryParameter, 1, {}};

PyObject* method_story(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kStorySpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        std::string story_id;
        if (!convert_str(bound[0], "story_id", story_id)) return nullptr;
        auto story = access.state().session->story(story_id);
        if (!story.ok()) return raise(std::move(story.error()));
        return new_record_object(std::move(story.value()));
      },
      nullptr);
}

PyObject* method_media(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.session->media()); });
}

PyObject* method_version(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) { return to_python(s.session->version_token()); });
}

// --- slots ----------------------------------------------------------------------

Py_ssize_t slot_length(PyObject* self) {
  return on_receiver(self, BorrowKind::kShared, Py_ssize_t{-1},
                     [](PresentationState& s) -> Py_ssize_t {
                       auto ids = s.session->slide_ids();
                       if (!ids.ok()) {
                         raise(std::move(ids.error()));
                         return -1;
                       }
                       return static_cast<Py_ssize_t>(ids.value().size());
                     });
}

PyObject* slot_getitem(PyObject* self, PyObject* key) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [&](PresentationState& s) { return read_slide(s, key); });
}

// The sequence protocol's integer item, which is what makes iteration work:
// iteration stops at the IndexError past the last slide.
PyObject* slot_item(PyObject* self, Py_ssize_t index) {
  PyRef key(PyLong_FromSsize_t(index));
  if (!key) return nullptr;
  return slot_getitem(self, key.get());
}

PyObject* slot_repr(PyObject* self) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto ids = s.session->slide_ids();
                       if (!ids.ok()) return raise(std::move(ids.error()));
                       return PyUnicode_FromFormat("Presentation(slides=%zu)", ids.value().size());
                     });
}

PyMethodDef inspection_methods[] = {
    {"open", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&presentation_open)),
     METH_STATIC | METH_VARARGS | METH_KEYWORDS, "open(data, *, limits=None)\n--\n\n"},
    {"open_path",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&presentation_open_path)),
     METH_STATIC | METH_VARARGS | METH_KEYWORDS, "open_path(path, *, limits=None)\n--\n\n"},
    {"open_collaborative",
     reinterpret_cast<PyCFunction>(
         reinterpret_cast<void (*)()>(&presentation_open_collaborative)),
     METH_STATIC | METH_VARARGS | METH_KEYWORDS,
     "open_collaborative(data, *, client_id=None, limits=None)\n--\n\n"
     "Open a replica with a generated ID unless `client_id` is supplied."},
    {"snapshot", &method_snapshot, METH_NOARGS, "snapshot($self)\n--\n\n"},
    {"slide", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_slide)),
     METH_VARARGS | METH_KEYWORDS, "slide($self, slide)\n--\n\n"},
    {"story", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_story)),
     METH_VARARGS | METH_KEYWORDS, "story($self, story_id)\n--\n\n"},
    {"media", &method_media, METH_NOARGS, "media($self)\n--\n\n"},
    {"version", &method_version, METH_NOARGS,
     "version($self)\n--\n\nThe session-scoped version token of the committed deck state."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot presentation_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(&refuse_instantiation)},
    {Py_tp_dealloc, reinterpret_cast<void*>(&presentation_dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(&slot_repr)},
    {Py_tp_getset, presentation_properties},
    {Py_tp_methods, nullptr},  // filled from the method groups
    {Py_mp_length, reinterpret_cast<void*>(&slot_length)},
    {Py_mp_subscript, reinterpret_cast<void*>(&slot_getitem)},
    {Py_sq_item, reinterpret_cast<void*>(&slot_item)},
    {0, nullptr},
};

PyType_Spec presentation_spec = {"velmarquinth_pptx.Presentation", 0, 0, Py_TPFLAGS_DEFAULT,
                                 presentation_slots};

}  // namespace

std::span<const PyMethodDef> inspection_method_defs() { return method_group(inspection_methods); }

const PyType_Spec* presentation_class_spec(ClassId id) {
  if (id != ClassId::kPresentation) return nullptr;
  presentation_spec.basicsize = presentation_basic_size();
  for (PyType_Slot* slot = presentation_slots; slot->slot != 0; ++slot) {
    if (slot->slot == Py_tp_methods) slot->pfunc = presentation_method_table();
  }
  return &presentation_spec;
}

}  // namespace vmq::python
