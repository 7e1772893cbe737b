// The JSON members of `Presentation`: batch edits (validated and applied),
// the content read-out and the text search. Each takes one request text and
// answers one JSON text; what the engine judges about the request's content
// comes back inside the answer, a request the reader refuses raises
// ValueError and an engine failure raises its mapped exception. All four
// keep the interpreter lock throughout.
#include <string>

#include "edit/batch/batch_edits.h"
#include "edit/batch/read_out.h"
#include "edit/requests/request_json.h"
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/classes/record_object.h"
#include "python/presentation/engine_session.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

constexpr const char* kRequestPositional[] = {"request"};

PyObject* answer_text(const std::string& text) {
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

PyObject* raise_value_error(const std::string& message) {
  PyRef text(to_python(message));
  if (text) PyErr_SetObject(PyExc_ValueError, text.get());
  return nullptr;
}

// The frame every method shares: binding, the receiver checks (shared
// borrow), the request as UTF-8, and the answer to a request over the cap
// from its length alone. `run(state, request)` does the rest.
template <class Run>
PyObject* run_json_method(PyObject* self, PyObject* args, PyObject* kwargs, const ArgSpec& spec, Run run) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1] = {};
        if (!bind_arguments(spec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& state = access.state();
        std::string request;
        if (!convert_str(bound[0], "request", request)) return nullptr;
        edit::EditSession& session = state.session->engine();
        if (request.size() > edit::kRequestBytes) {
          return answer_text(edit::oversized_request_answer(edit::version_token(session)));
        }
        return run(state, session, request);
      },
      nullptr);
}

edit::KeptStaging& kept_staging(PresentationState& state) {
  if (!state.kept_staging) state.kept_staging = std::make_shared<edit::KeptStaging>();
  return *state.kept_staging;
}

template <class T>
PyObject* read_outcome_answer(edit::ReadOutcome<T>& outcome, std::string (*write)(const T&)) {
  if (auto* error = std::get_if<edit::EditError>(&outcome)) return raise_binding_error(binding_error_of(*error));
  if (auto* issue = std::get_if<edit::VersionedIssue>(&outcome)) return answer_text(edit::failure_answer(*issue));
  return answer_text(write(std::get<T>(outcome)));
}

constexpr ArgSpec kApplySpec{"Presentation", "apply_edits_json", kRequestPositional, 1, {}};
constexpr ArgSpec kValidateSpec{"Presentation", "validate_edits_json", kRequestPositional, 1, {}};
constexpr ArgSpec kReadSpec{"Presentation", "read_content_json", kRequestPositional, 1, {}};
constexpr ArgSpec kFindSpec{"Presentation", "find_text_json", kRequestPositional, 1, {}};

PyObject* method_apply_edits_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_json_method(self, args, kwargs, kApplySpec,
                         [](PresentationState& state, edit::EditSession& session, const std::string& text) -> PyObject* {
                           auto request = edit::read_edit_request(text);
                           if (!request.ok()) return raise_value_error(request.error().text());
                           bool applied = false;
                           auto answer = edit::apply_edits(session, *request, applied, &kept_staging(state), text);
                           if (!answer.ok()) return raise_binding_error(binding_error_of(answer.error()));
                           if (applied) state.is_edited = true;
                           return answer_text(*answer);
                         });
}

PyObject* method_validate_edits_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_json_method(self, args, kwargs, kValidateSpec,
                         [](PresentationState& state, edit::EditSession& session, const std::string& text) -> PyObject* {
                           auto request = edit::read_edit_request(text);
                           if (!request.ok()) return raise_value_error(request.error().text());
                           auto answer = edit::validate_edits(session, *request, &kept_staging(state), text);
                           if (!answer.ok()) return raise_binding_error(binding_error_of(answer.error()));
                           return answer_text(*answer);
                         });
}

PyObject* method_read_content_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_json_method(self, args, kwargs, kReadSpec,
                         [](PresentationState&, edit::EditSession& session, const std::string& text) -> PyObject* {
                           auto request = edit::read_read_request(text);
                           if (!request.ok()) return raise_value_error(request.error().text());
                           auto outcome = edit::read_content(session, *request);
                           return read_outcome_answer(outcome, &edit::read_content_answer);
                         });
}

PyObject* method_find_text_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_json_method(self, args, kwargs, kFindSpec,
                         [](PresentationState&, edit::EditSession& session, const std::string& text) -> PyObject* {
                           auto request = edit::read_find_request(text);
                           if (!request.ok()) return raise_value_error(request.error().text());
                           auto outcome = edit::find_text(session, *request);
                           return read_outcome_answer(outcome, &edit::find_text_answer);
                         });
}

#define VMQ_JSON_METHOD(name, function, doc) \
  {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&function)), METH_VARARGS | METH_KEYWORDS, doc}

PyMethodDef batch_methods[] = {
    VMQ_JSON_METHOD("apply_edits_json", method_apply_edits_json,
                    "apply_edits_json($self, request)\n--\n\nMarks the deck edited only when the batch applied."),
    VMQ_JSON_METHOD("validate_edits_json", method_validate_edits_json, "validate_edits_json($self, request)\n--\n\n"),
    VMQ_JSON_METHOD("read_content_json", method_read_content_json, "read_content_json($self, request)\n--\n\n"),
    VMQ_JSON_METHOD("find_text_json", method_find_text_json, "find_text_json($self, request)\n--\n\n"),
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> batch_method_defs() { return method_group(batch_methods); }

}  // namespace vmq::python
