#include "python/errors/exceptions.h"

#include <string>

#include "python/core/fault.h"
#include "python/core/py_ref.h"
#include "python/core/engine_text.h"
#include "python/format/quoted.h"

namespace vmq::python {

namespace {

struct ExceptionInfo {
  const char* name;
  const char* qualified_name;
  const char* doc;
  bool derives_from_pptx_error;
};

// Indexed by ExceptionId.
constexpr ExceptionInfo kExceptions[kExceptionCount] = {
    {"PptxError", "_velmarquinth_pptx.PptxError",
     "Base class for every error raised by the engine.", false},
    {"ParseError", "_velmarquinth_pptx.ParseError", "The presentation could not be read.", true},
    {"RangeError", "_velmarquinth_pptx.RangeError",
     "A slide, shape, or text index was out of bounds.", true},
    {"RenderError", "_velmarquinth_pptx.RenderError",
     "Layout failed or exceeded a resource limit.", true},
    {"InvalidUpdateError", "_velmarquinth_pptx.InvalidUpdateError",
     "A peer sent an invalid collaboration update.", true},
    {"CollaborativeStateError", "_velmarquinth_pptx.CollaborativeStateError",
     "The local collaborative state is invalid.", true},
    {"NotCollaborativeError", "_velmarquinth_pptx.NotCollaborativeError",
     "The operation requires a collaborative presentation.", true},
    {"StaleProposalError", "_velmarquinth_pptx.StaleProposalError",
     "Proposal targets changed before acceptance.", true},
    {"ExportError", "_velmarquinth_pptx.ExportError",
     "The engine refused a structured export's options or content.", true},
};

// Process-wide cells: filled once, never released, so a re-imported module
// hands out the very same classes.
PyObject* g_exception_types[kExceptionCount] = {};

// Where the message goes and which class it is raised as.
struct Pending {
  PyObject* type;  // borrowed; null means the class could not be created
  std::string message;
};

PyObject* class_or_null(ExceptionId id) { return exception_type(id); }

Pending for_engine_failure(EngineFailure& failure) {
  PyObject* type = nullptr;
  switch (failure.kind) {
    case EditErrorKind::kInvalidClientId:
    case EditErrorKind::kInvalidComment:
    case EditErrorKind::kInvalidGeometry:
    case EditErrorKind::kInvalidAdjustment:
    case EditErrorKind::kInvalidText:
      type = PyExc_ValueError;
      break;
    case EditErrorKind::kParse:
      type = class_or_null(ExceptionId::kParseError);
      break;
    case EditErrorKind::kInvalidDeckState:
      type = class_or_null(ExceptionId::kCollaborativeStateError);
      break;
    case EditErrorKind::kCrdtUpdate:
    case EditErrorKind::kCrdtStateVector:
      type = class_or_null(ExceptionId::kInvalidUpdateError);
      break;
    case EditErrorKind::kSlideNotFound:
    case EditErrorKind::kShapeNotFound:
    case EditErrorKind::kStoryNotFound:
    case EditErrorKind::kCommentNotFound:
      type = PyExc_KeyError;
      break;
    case EditErrorKind::kIndexOutOfRange:
    case EditErrorKind::kRangeCrossesParagraph:
      type = class_or_null(ExceptionId::kRangeError);
      break;
    case EditErrorKind::kObserverFailed:
    case EditErrorKind::kJsonBoundary:
    case EditErrorKind::kWrite:
      type = class_or_null(ExceptionId::kPptxError);
      break;
  }
  return {type, std::move(failure.message)};
}

std::string layout_message(LayoutFailure& failure) {
  switch (failure.kind) {
    case LayoutFailure::Kind::kSlideIndexOutsideDeck:
      return "slide index " + std::to_string(failure.slide_index) + " is outside the deck";
    case LayoutFailure::Kind::kNoFontRegistered:
      return "no font has been registered for slide text";
    case LayoutFailure::Kind::kFont:
      return "font error: " + failure.text;
    case LayoutFailure::Kind::kResourceLimit:
      return "render resource limit exceeded: " + failure.text;
  }
  return failure.text;
}

std::string stale_message(const std::vector<std::string>& targets) {
  std::string message = "stale proposal targets: [";
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i > 0) message += ", ";
    message += quoted(targets[i]);
  }
  message += ']';
  return message;
}

// Messages may quote outside bytes (entry names, targets): they convert
// leniently, so the class raised is always the one chosen here.
PyObject* set_pending(const Pending& pending) {
  if (pending.type == nullptr) return nullptr;  // class creation left its error
  return raise_with_engine_text(pending.type, pending.message);
}

// A stale proposal is raised as a made instance so that it can carry `targets`.
PyObject* raise_stale(ProposalStale& stale) {
  PyObject* type = exception_type(ExceptionId::kStaleProposalError);
  if (type == nullptr) return nullptr;
  std::string message = stale_message(stale.targets);
  PyRef text(engine_text_to_python(message));
  if (!text) return nullptr;
  PyRef instance(PyObject_CallFunctionObjArgs(type, text.get(), nullptr));
  if (!instance) return nullptr;
  PyRef targets(PyList_New(static_cast<Py_ssize_t>(stale.targets.size())));
  if (!targets) return nullptr;
  for (std::size_t i = 0; i < stale.targets.size(); ++i) {
    PyObject* target = engine_text_to_python(stale.targets[i]);
    if (target == nullptr) return nullptr;
    PyList_SetItem(targets.get(), static_cast<Py_ssize_t>(i), target);
  }
  if (PyObject_SetAttrString(instance.get(), "targets", targets.get()) < 0) return nullptr;
  PyErr_SetObject(type, instance.get());
  return nullptr;
}

}  // namespace

const char* exception_name(ExceptionId id) { return kExceptions[static_cast<int>(id)].name; }

PyObject* exception_type(ExceptionId id) {
  const int index = static_cast<int>(id);
  if (g_exception_types[index] != nullptr) return g_exception_types[index];
  const ExceptionInfo& info = kExceptions[index];
  PyObject* base = PyExc_Exception;
  if (info.derives_from_pptx_error) {
    base = exception_type(ExceptionId::kPptxError);
    if (base == nullptr) return nullptr;
  }
  PyObject* created = PyErr_NewExceptionWithDoc(info.qualified_name, info.doc, base, nullptr);
  if (created == nullptr) {
    // The interpreter refused a class we define statically: a broken invariant.
    std::string text = "Failed to initialize new exception type.";
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    if (value != nullptr) {
      PyRef described(PyObject_Str(value));
      const char* utf8 = described ? PyUnicode_AsUTF8AndSize(described.get(), nullptr) : nullptr;
      if (utf8 != nullptr) text += std::string(" ") + utf8;
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    raise_panic(text.c_str());
    return nullptr;
  }
  g_exception_types[index] = created;
  return created;
}

PyObject* raise_module_error(ExceptionId id, const char* message) {
  PyObject* type = exception_type(id);
  if (type == nullptr) return nullptr;
  return raise_with_engine_text(type, message);
}

PyObject* raise_binding_error(BindingError error) {
  struct Visitor {
    PyObject* operator()(PackageFailure& failure) {
      return set_pending({exception_type(ExceptionId::kParseError), std::move(failure.message)});
    }
    PyObject* operator()(EngineFailure& failure) { return set_pending(for_engine_failure(failure)); }
    PyObject* operator()(ProposalNotFound& failure) {
      return set_pending({PyExc_KeyError, "no proposal " + failure.proposal_id});
    }
    PyObject* operator()(ProposalStale& failure) { return raise_stale(failure); }
    PyObject* operator()(ProposalInvalid& failure) {
      return set_pending({PyExc_ValueError, "invalid proposal: " + failure.reason});
    }
    PyObject* operator()(LayoutFailure& failure) {
      return set_pending({exception_type(ExceptionId::kRenderError), layout_message(failure)});
    }
    PyObject* operator()(ExportRefusal& failure) {
      std::string message =
          failure.code ? *failure.code + ": " + failure.message : std::move(failure.message);
      return set_pending({exception_type(ExceptionId::kPptxError), std::move(message)});
    }
    PyObject* operator()(BindingText& failure) {
      return set_pending({exception_type(ExceptionId::kPptxError), std::move(failure.message)});
    }
    PyObject* operator()(MemoryFailure& failure) { return set_pending({PyExc_MemoryError, std::move(failure.message)}); }
  };
  return std::visit(Visitor{}, error);
}

}  // namespace vmq::python
