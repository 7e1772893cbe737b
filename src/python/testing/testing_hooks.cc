// Hook functions of _vmq_binding_testing. Each builds plain records from
// Python dicts or calls one check of the binding directly, so the tests can
// exercise the record classes, the Presentation frame and the error mapping
// without the engine.
#include "python/testing/testing_hooks.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/classes/record_object.h"
#include "python/errors/exceptions.h"
#include "python/format/floats.h"
#include "python/format/quoted.h"
#include "python/presentation/client_id.h"
#include "python/presentation/parse_limits.h"
#include "python/presentation/presentation_object.h"
#include "python/presentation/slide_args.h"
#include "python/testing/dict_reader.h"

namespace vmq::python::testing {

namespace {

// A deck session over fixed records.
class FakeSession final : public DeckSession {
 public:
  std::uint64_t client = 1;
  DeckRecord deck;
  std::vector<std::string> ids;
  std::vector<std::string> layout_paths;
  std::vector<MediaRecord> media_parts;
  std::map<std::string, StoryRecord, std::less<>> stories;
  std::string token = "0000000000000001-0";
  std::optional<std::string> broken_state;  // every deck read fails with it

  std::uint64_t client_id() const override { return client; }
  Result<std::vector<std::string>> slide_ids() const override {
    if (broken_state) return broken();
    return ids;
  }
  Result<std::shared_ptr<const DeckRecord>> snapshot() const override {
    if (broken_state) return broken();
    return std::make_shared<const DeckRecord>(deck);
  }
  Result<StoryRecord> story(std::string_view story_id) const override {
    auto found = stories.find(story_id);
    if (found == stories.end()) {
      return BindingError(EngineFailure{EditErrorKind::kStoryNotFound,
                                        "story " + std::string(story_id) + " was not found"});
    }
    return found->second;
  }
  std::vector<MediaRecord> media() const override { return media_parts; }
  std::vector<std::string> layouts() const override { return layout_paths; }
  std::string version_token() const override { return token; }
  Result<std::vector<std::uint8_t>> save() const override {
    if (broken_state) return broken();
    return BindingError(EngineFailure{EditErrorKind::kWrite, "could not write PPTX: a fake deck has no package"});
  }
  // Edits need the engine; on a fake deck they end as an internal fault.
  edit::EditSession& engine() override { throw std::logic_error("a fake deck has no engine session"); }
  Result<DisplayListRecord> render_slide(std::uint64_t index, const text::FontStore&) const override {
    return BindingError(LayoutFailure{LayoutFailure::Kind::kSlideIndexOutsideDeck, index, {}});
  }

  // The fake deck has no document: comments are none, writes and peer
  // updates are refused, the undo history stays empty.
  Result<std::vector<CommentRecord>> comments() const override { return std::vector<CommentRecord>{}; }
  Result<std::string> comment_flavor() const override { return std::string("legacy"); }
  Result<CommentEditRecord> add_comment(Origin, std::string_view, const CommentInput&, std::int64_t,
                                        std::int64_t) override {
    return no_document();
  }
  Result<CommentEditRecord> reply_to_comment(Origin, std::string_view, const CommentInput&) override {
    return no_document();
  }
  Result<CommentEditRecord> set_comment_status(Origin, std::string_view, bool) override { return no_document(); }
  Result<CommentEditRecord> remove_comment(Origin, std::string_view) override { return no_document(); }
  Result<std::string> set_comment_flavor(Origin, std::string_view) override { return no_document(); }
  std::string state_vector() override { return std::string(1, '\0'); }
  std::string state_as_update() override { return std::string(2, '\0'); }
  Result<std::string> diff(std::string_view) override { return std::string(2, '\0'); }
  Result<std::shared_ptr<const DeckRecord>> apply_update(std::string_view) override { return no_document(); }
  bool undo() override { return false; }
  bool redo() override { return false; }
  void add_undo_barrier() override {}
  bool can_undo() override { return false; }
  bool can_redo() override { return false; }
  void set_undo_clock(std::function<std::uint64_t()>) override {}

 private:
  static BindingError no_document() { return BindingText{"the fake deck has no document"}; }

  BindingError broken() const {
    return EngineFailure{EditErrorKind::kInvalidDeckState, "invalid deck state: " + *broken_state};
  }
};

// Runs a hook body; PythonErrorSet means the exception is already set.
template <class Body>
PyObject* hook(Body&& body) {
  return guarded(
      [&]() -> PyObject* {
        try {
          return body();
        } catch (const PythonErrorSet&) {
          return nullptr;
        }
      },
      nullptr);
}

// A str, or bytes taken as they are, so tests can hand the binding engine
// text that is not UTF-8.
std::string str_argument(PyObject* value, const char* name) {
  if (PyBytes_Check(value)) {
    return std::string(PyBytes_AsString(value), static_cast<std::size_t>(PyBytes_Size(value)));
  }
  std::string out;
  if (!convert_str(value, name, out)) throw PythonErrorSet{};
  return out;
}

std::vector<std::string> str_list(PyObject* list) {
  if (!PyList_Check(list)) {
    PyErr_SetString(PyExc_TypeError, "expected a list of str");
    throw PythonErrorSet{};
  }
  std::vector<std::string> out;
  for (Py_ssize_t i = 0; i < PyList_Size(list); ++i) {
    out.push_back(str_argument(PyList_GetItem(list, i), "item"));
  }
  return out;
}

template <class T, class Reader>
PyObject* make(PyObject* fields, Reader reader) {
  return new_record_object<T>(reader(fields));
}

// make_record(class_name, fields)
PyObject* make_record(PyObject*, PyObject* args) {
  return hook([&]() -> PyObject* {
    PyObject* name_object = nullptr;
    PyObject* fields = nullptr;
    if (!PyArg_ParseTuple(args, "UO", &name_object, &fields)) return nullptr;
    const std::string name = str_argument(name_object, "class_name");
    if (name == "Deck") return make<DeckRecord>(fields, read_deck);
    if (name == "Slide") return make<SlideRecord>(fields, read_slide);
    if (name == "Shape") return make<ShapeRecord>(fields, [](PyObject* d) { return read_shape(d); });
    if (name == "Story") return make<StoryRecord>(fields, read_story);
    if (name == "Paragraph") return make<ParagraphRecord>(fields, read_paragraph);
    if (name == "TextRun") return make<TextRunRecord>(fields, read_text_run);
    if (name == "Rect") return make<RectValue>(fields, read_rect);
    if (name == "Stroke") return make<StrokeValue>(fields, read_stroke);
    if (name == "Comment") return make<CommentRecord>(fields, read_comment);
    if (name == "Media") return make<MediaRecord>(fields, read_media);
    if (name == "Png") return make<PngRecord>(fields, read_png);
    if (name == "DisplayList") return make<DisplayListRecord>(fields, read_display_list);
    if (name == "SlideEdit") return make<SlideEditRecord>(fields, read_slide_edit);
    if (name == "ShapeEdit") return make<ShapeEditRecord>(fields, read_shape_edit);
    if (name == "TransformEdit") return make<TransformEditRecord>(fields, read_transform_edit);
    if (name == "FillEdit") return make<FillEditRecord>(fields, read_fill_edit);
    if (name == "StrokeEdit") return make<StrokeEditRecord>(fields, read_stroke_edit);
    if (name == "AdjustEdit") return make<AdjustEditRecord>(fields, read_adjust_edit);
    if (name == "TextEdit") return make<TextEditRecord>(fields, read_text_edit);
    if (name == "CommentEdit") return make<CommentEditRecord>(fields, read_comment_edit);
    PyErr_Format(PyExc_ValueError, "no record class %s", name.c_str());
    return nullptr;
  });
}

// make_presentation(deck, *, collaborative=False, client_id=1, layouts=[],
//                   media=[], stories=[], slide_ids=None, version=None,
//                   broken_state=None)
PyObject* make_presentation(PyObject*, PyObject* args, PyObject* kwargs) {
  return hook([&]() -> PyObject* {
    static constexpr const char* positional[] = {"deck"};
    static constexpr KeywordParam keywords[] = {
        {"collaborative", false}, {"client_id", false}, {"layouts", false},
        {"media", false},         {"stories", false},   {"slide_ids", false},
        {"version", false},       {"broken_state", false}};
    static constexpr ArgSpec spec{nullptr, "make_presentation", positional, 1, keywords};
    PyObject* bound[9];
    if (!bind_arguments(spec, args, kwargs, bound)) return nullptr;

    auto session = std::make_unique<FakeSession>();
    session->deck = read_deck(bound[0]);
    for (const auto& slide : session->deck.slides) session->ids.push_back(slide->id);
    const bool collaborative = bound[1] != nullptr && PyObject_IsTrue(bound[1]) == 1;
    if (bound[2] != nullptr && !convert_u64(bound[2], "client_id", session->client)) {
      return nullptr;
    }
    if (bound[3] != nullptr) session->layout_paths = str_list(bound[3]);
    if (bound[4] != nullptr) {
      for (Py_ssize_t i = 0; i < PyList_Size(bound[4]); ++i) {
        session->media_parts.push_back(read_media(PyList_GetItem(bound[4], i)));
      }
    }
    if (bound[5] != nullptr) {
      for (Py_ssize_t i = 0; i < PyList_Size(bound[5]); ++i) {
        StoryRecord story = read_story(PyList_GetItem(bound[5], i));
        session->stories.emplace(story.id, std::move(story));
      }
    }
    if (bound[6] != nullptr) session->ids = str_list(bound[6]);
    if (bound[7] != nullptr) session->token = str_argument(bound[7], "version");
    if (bound[8] != nullptr && bound[8] != Py_None) {
      session->broken_state = str_argument(bound[8], "broken_state");
    }
    PresentationState state;
    state.session = std::move(session);
    state.is_collaborative = collaborative;
    return new_presentation_object(std::move(state));
  });
}

// hold_borrow(presentation, exclusive, callback): runs callback() while the
// object is borrowed, as a method that calls back into Python would.
PyObject* hold_borrow(PyObject*, PyObject* args) {
  return hook([&]() -> PyObject* {
    PyObject* presentation = nullptr;
    int exclusive = 0;
    PyObject* callback = nullptr;
    if (!PyArg_ParseTuple(args, "OpO", &presentation, &exclusive, &callback)) return nullptr;
    if (Py_TYPE(presentation) !=
        reinterpret_cast<PyTypeObject*>(class_type(ClassId::kPresentation))) {
      PyErr_SetString(PyExc_TypeError, "expected a Presentation");
      return nullptr;
    }
    ReceiverAccess access(presentation,
                          exclusive ? BorrowKind::kExclusive : BorrowKind::kShared);
    if (!access.granted()) return nullptr;
    return PyObject_CallNoArgs(callback);
  });
}

// A Python callable giving milliseconds, as the wall clock of an undo
// capture. Called with the interpreter lock taken if need be; a failing or
// odd answer reads as 0 (the capture clock never goes back).
class PythonClock {
 public:
  explicit PythonClock(PyObject* callable) : callable_(Py_NewRef(callable), &release) {}
  std::uint64_t operator()() const {
    const PyGILState_STATE gil = PyGILState_Ensure();
    std::uint64_t reading = 0;
    PyRef value(PyObject_CallNoArgs(callable_.get()));
    if (!value || !to_u64(value.get(), reading)) {
      PyErr_WriteUnraisable(callable_.get());
      reading = 0;
    }
    PyGILState_Release(gil);
    return reading;
  }

 private:
  static void release(PyObject* callable) {
    const PyGILState_STATE gil = PyGILState_Ensure();
    Py_DECREF(callable);
    PyGILState_Release(gil);
  }
  std::shared_ptr<PyObject> callable_;
};

// set_undo_clock(presentation, clock): the deck's undo capture is timed by
// clock() (milliseconds) from now on, so tests step time instead of sleeping.
PyObject* set_undo_clock(PyObject*, PyObject* args) {
  return hook([&]() -> PyObject* {
    PyObject* presentation = nullptr;
    PyObject* clock = nullptr;
    if (!PyArg_ParseTuple(args, "OO", &presentation, &clock)) return nullptr;
    if (Py_TYPE(presentation) !=
        reinterpret_cast<PyTypeObject*>(class_type(ClassId::kPresentation))) {
      PyErr_SetString(PyExc_TypeError, "expected a Presentation");
      return nullptr;
    }
    if (!PyCallable_Check(clock)) {
      PyErr_SetString(PyExc_TypeError, "clock must be callable");
      return nullptr;
    }
    ReceiverAccess access(presentation, BorrowKind::kShared);
    if (!access.granted()) return nullptr;
    access.state().session->set_undo_clock(PythonClock(clock));
    Py_RETURN_NONE;
  });
}

PyObject* resolve_slide_for_read(PyObject*, PyObject* args) {
  return hook([&]() -> PyObject* {
    PyObject* ids = nullptr;
    PyObject* argument = nullptr;
    if (!PyArg_ParseTuple(args, "OO", &ids, &argument)) return nullptr;
    if (refuse_bool_slide(argument)) return nullptr;
    const std::optional<std::size_t> position = slide_position(str_list(ids), argument);
    if (!position) return nullptr;
    return PyLong_FromSize_t(*position);
  });
}

PyObject* resolve_slide_for_edit(PyObject*, PyObject* args) {
  return hook([&]() -> PyObject* {
    PyObject* ids = nullptr;
    PyObject* argument = nullptr;
    if (!PyArg_ParseTuple(args, "OO", &ids, &argument)) return nullptr;
    if (refuse_bool_slide(argument)) return nullptr;
    const std::optional<std::string> id = slide_id_for_edit(str_list(ids), argument);
    if (!id) return nullptr;
    return to_python(*id);
  });
}

PyObject* parse_limits_hook(PyObject*, PyObject* limits) {
  return hook([&]() -> PyObject* {
    if (!check_optional_dict(limits, "limits")) return nullptr;
    ParseLimitValues values;
    if (!parse_limits(limits, values)) return nullptr;
    PyRef out(checked(PyDict_New()));
    for (const ParseLimitField& field : kParseLimitFields) {
      PyRef number(checked(PyLong_FromUnsignedLongLong(values.*field.field)));
      if (PyDict_SetItemString(out.get(), field.name, number.get()) < 0) return nullptr;
    }
    return out.release();
  });
}

PyObject* generate_client_id_hook(PyObject*, PyObject*) {
  return hook([&]() -> PyObject* {
    auto generated = generate_client_id();
    if (auto* error = std::get_if<std::string>(&generated)) {
      PyErr_SetString(PyExc_RuntimeError, error->c_str());
      return nullptr;
    }
    return PyLong_FromUnsignedLongLong(std::get<std::uint64_t>(generated));
  });
}

PyObject* client_id_from_random_hook(PyObject*, PyObject* value) {
  return hook([&]() -> PyObject* {
    std::uint64_t bits = 0;
    if (!to_u64(value, bits)) return nullptr;
    return PyLong_FromUnsignedLongLong(client_id_from_random(bits));
  });
}

// raise_fault(text): a C++ exception inside a call, as an internal fault.
PyObject* raise_fault(PyObject*, PyObject* text) {
  return hook([&]() -> PyObject* { throw std::runtime_error(str_argument(text, "text")); });
}

// raise_binding_error(case, *payload): the exception map_engine_error picks.
PyObject* raise_binding_error_hook(PyObject*, PyObject* args) {
  return hook([&]() -> PyObject* {
    const char* which = nullptr;
    PyObject* first = nullptr;
    PyObject* second = nullptr;
    if (!PyArg_ParseTuple(args, "s|OO", &which, &first, &second)) return nullptr;
    const std::string kind(which);
    auto text = [](PyObject* o) { return str_argument(o, "payload"); };
    auto number = [](PyObject* o) {
      std::uint64_t n = 0;
      if (!to_u64(o, n)) throw PythonErrorSet{};
      return n;
    };
    if (kind == "package") return raise_binding_error(PackageFailure{text(first)});
    if (kind == "engine") {
      return raise_binding_error(
          EngineFailure{static_cast<EditErrorKind>(number(first) % 18), text(second)});
    }
    if (kind == "proposal_not_found") return raise_binding_error(ProposalNotFound{text(first)});
    if (kind == "stale") return raise_binding_error(ProposalStale{str_list(first)});
    if (kind == "proposal_invalid") return raise_binding_error(ProposalInvalid{text(first)});
    if (kind == "layout") {
      LayoutFailure failure{static_cast<LayoutFailure::Kind>(number(first) % 4), 0, {}};
      if (second != nullptr) {
        if (PyLong_Check(second)) {
          failure.slide_index = number(second);
        } else {
          failure.text = text(second);
        }
      }
      return raise_binding_error(std::move(failure));
    }
    if (kind == "export") {
      ExportRefusal refusal;
      if (first != Py_None) refusal.code = text(first);
      refusal.message = text(second);
      return raise_binding_error(std::move(refusal));
    }
    if (kind == "text") return raise_binding_error(BindingText{text(first)});
    PyErr_SetString(PyExc_ValueError, "unknown binding error case");
    return nullptr;
  });
}

// Argument binding probes with the parameter lists of two methods to come.
PyObject* bound_tuple(const ArgSpec& spec, PyObject* args, PyObject* kwargs) {
  std::vector<PyObject*> bound(spec.parameter_count());
  if (!bind_arguments(spec, args, kwargs, bound.data())) return nullptr;
  PyRef out(checked(PyTuple_New(static_cast<Py_ssize_t>(bound.size()))));
  for (std::size_t i = 0; i < bound.size(); ++i) {
    PyObject* item = bound[i] != nullptr ? bound[i] : Py_None;
    PyTuple_SetItem(out.get(), static_cast<Py_ssize_t>(i), Py_NewRef(item));
  }
  return out.release();
}

PyObject* probe_set_comment_status(PyObject*, PyObject* args, PyObject* kwargs) {
  static constexpr const char* positional[] = {"comment_id", "resolved"};
  static constexpr ArgSpec spec{"Presentation", "set_comment_status", positional, 1, {}};
  return hook([&] { return bound_tuple(spec, args, kwargs); });
}

PyObject* probe_add_shape(PyObject*, PyObject* args, PyObject* kwargs) {
  static constexpr const char* positional[] = {"slide", "geometry"};
  static constexpr KeywordParam keywords[] = {{"x", true},      {"y", true},
                                              {"width", true},  {"height", true},
                                              {"fill", false},  {"name", false}};
  static constexpr ArgSpec spec{"Presentation", "add_shape", positional, 2, keywords};
  return hook([&] { return bound_tuple(spec, args, kwargs); });
}

PyObject* probe_story_id(PyObject*, PyObject* value) {
  return hook([&]() -> PyObject* {
    std::string out;
    if (!convert_str(value, "story_id", out)) return nullptr;
    return to_python(out);
  });
}

PyObject* quoted_hook(PyObject*, PyObject* value) {
  return hook([&] { return to_python(quoted(str_argument(value, "text"))); });
}

PyObject* display_float_hook(PyObject*, PyObject* value) {
  return hook([&]() -> PyObject* {
    const double number = PyFloat_AsDouble(value);
    if (number == -1.0 && PyErr_Occurred()) return nullptr;
    return to_python(display_float(number));
  });
}

PyObject* display_float32_hook(PyObject*, PyObject* value) {
  return hook([&]() -> PyObject* {
    const double number = PyFloat_AsDouble(value);
    if (number == -1.0 && PyErr_Occurred()) return nullptr;
    return to_python(display_float(static_cast<float>(number)));
  });
}

PyObject* debug_float_hook(PyObject*, PyObject* value) {
  return hook([&]() -> PyObject* {
    const double number = PyFloat_AsDouble(value);
    if (number == -1.0 && PyErr_Occurred()) return nullptr;
    return to_python(debug_float(number));
  });
}

PyObject* panic_type_hook(PyObject*, PyObject*) {
  PyObject* type = panic_exception_type();
  return type != nullptr ? Py_NewRef(type) : nullptr;
}

template <class F>
PyCFunction as_cfunction(F* function) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

PyMethodDef kHooks[] = {
    {"make_record", as_cfunction(&make_record), METH_VARARGS, nullptr},
    {"make_presentation", as_cfunction(&make_presentation), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"hold_borrow", as_cfunction(&hold_borrow), METH_VARARGS, nullptr},
    {"set_undo_clock", as_cfunction(&set_undo_clock), METH_VARARGS, nullptr},
    {"resolve_slide_for_read", as_cfunction(&resolve_slide_for_read), METH_VARARGS, nullptr},
    {"resolve_slide_for_edit", as_cfunction(&resolve_slide_for_edit), METH_VARARGS, nullptr},
    {"parse_limits", as_cfunction(&parse_limits_hook), METH_O, nullptr},
    {"generate_client_id", as_cfunction(&generate_client_id_hook), METH_NOARGS, nullptr},
    {"client_id_from_random", as_cfunction(&client_id_from_random_hook), METH_O, nullptr},
    {"raise_fault", as_cfunction(&raise_fault), METH_O, nullptr},
    {"raise_binding_error", as_cfunction(&raise_binding_error_hook), METH_VARARGS, nullptr},
    {"probe_set_comment_status", as_cfunction(&probe_set_comment_status),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"probe_add_shape", as_cfunction(&probe_add_shape), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"probe_story_id", as_cfunction(&probe_story_id), METH_O, nullptr},
    {"quoted", as_cfunction(&quoted_hook), METH_O, nullptr},
    {"display_float", as_cfunction(&display_float_hook), METH_O, nullptr},
    {"display_float32", as_cfunction(&display_float32_hook), METH_O, nullptr},
    {"debug_float", as_cfunction(&debug_float_hook), METH_O, nullptr},
    {"panic_type", as_cfunction(&panic_type_hook), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

int add_testing_hooks(PyObject* module) { return PyModule_AddFunctions(module, kHooks); }

}  // namespace vmq::python::testing
