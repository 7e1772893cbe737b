// The proposal methods of `Presentation`: an agent's edits staged as a
// proposal beside the deck, listed with their stale targets, previewed,
// accepted or rejected. Only acceptance changes the deck (one undo step
// under the local origin, whatever `origin` says).
#include <string>

#include "edit/proposals/proposal_flow.h"
#include "edit/proposals/proposal_store.h"
#include "edit/requests/proposal_json.h"
#include "edit/snapshot/session_snapshot.h"
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/classes/record_object.h"
#include "python/presentation/engine_session.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"
#include "python/presentation/render_display_list.h"
#include "python/presentation/slide_args.h"

namespace vmq::python {

namespace {

BindingError binding_error_of_proposal(const edit::ProposalError& error) {
  struct Visitor {
    BindingError operator()(const edit::EditError& e) { return binding_error_of(e); }
    BindingError operator()(const edit::ProposalNotFound& e) { return ProposalNotFound{e.id}; }
    BindingError operator()(const edit::ProposalStale& e) { return ProposalStale{e.targets}; }
    BindingError operator()(const edit::ProposalInvalid& e) { return ProposalInvalid{e.reason}; }
  };
  return std::visit(Visitor{}, error);
}

PyObject* raise_proposal_error(const edit::ProposalError& error) {
  return raise_binding_error(binding_error_of_proposal(error));
}

PyObject* raise_value_error(const std::string& message) {
  PyRef text(to_python(message));
  if (text) PyErr_SetObject(PyExc_ValueError, text.get());
  return nullptr;
}

PyObject* proposal_text(const edit::ProposalResult<edit::JsonText>& result) {
  if (!result) return raise_proposal_error(result.error());
  return to_python(**result);
}

// One method of one str argument: binding, the receiver checks (shared
// borrow), the argument, then `run(state, text)`.
template <class Run>
PyObject* run_with_text(PyObject* self, PyObject* args, PyObject* kwargs, const ArgSpec& spec, const char* parameter,
                        Run run) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1] = {};
        if (!bind_arguments(spec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        std::string text;
        if (!convert_str(bound[0], parameter, text)) return nullptr;
        return run(access.state(), text);
      },
      nullptr);
}

constexpr const char* kArgsParameter[] = {"args"};
constexpr ArgSpec kProposeSpec{"Presentation", "propose_json", kArgsParameter, 1, {}};

PyObject* method_propose_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_with_text(self, args, kwargs, kProposeSpec, "args", [](PresentationState& s, const std::string& text) {
    // A text over the cap is refused from its length alone, unread.
    if (auto refused = edit::check_proposal_request_size(text)) return raise_proposal_error(*refused);
    auto request = edit::read_proposal_request(text);
    if (!request.ok()) return raise_value_error(request.error().text());
    return proposal_text(edit::propose(s.session->engine(), s.proposals, std::move(*request)));
  });
}

PyObject* method_proposals_json(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto live = s.proposals.rehearsals.live(s.session->engine());
                       if (!live) return raise_binding_error(binding_error_of(live.error()));
                       return to_python(s.proposals.store.list_json(**live));
                     });
}

constexpr const char* kIdParameter[] = {"id"};
constexpr ArgSpec kRejectSpec{"Presentation", "reject_proposal", kIdParameter, 1, {}};
constexpr ArgSpec kPreviewSpec{"Presentation", "preview_proposal_json", kIdParameter, 1, {}};
constexpr KeywordParam kAcceptKeywords[] = {{"force", false}};
constexpr ArgSpec kAcceptSpec{"Presentation", "accept_proposal", kIdParameter, 1, kAcceptKeywords};

PyObject* method_reject_proposal(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_with_text(self, args, kwargs, kRejectSpec, "id", [](PresentationState& s, const std::string& id) {
    return to_python(edit::reject_proposal(s.proposals, id));
  });
}

PyObject* method_preview_proposal_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_with_text(self, args, kwargs, kPreviewSpec, "id", [](PresentationState& s, const std::string& id) {
    return proposal_text(edit::preview_proposal(s.session->engine(), s.proposals, id));
  });
}

PyObject* method_accept_proposal(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2] = {};
        if (!bind_arguments(kAcceptSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::string id;
        if (!convert_str(bound[0], "id", id)) return nullptr;
        bool force = false;
        if (bound[1] != nullptr && !convert_bool(bound[1], "force", force)) return nullptr;
        auto accepted = edit::accept_proposal(s.session->engine(), s.proposals, id, force);
        if (!accepted) return raise_proposal_error(accepted.error());
        if (*accepted) s.is_edited = true;
        return to_python(*accepted);
      },
      nullptr);
}

constexpr const char* kRenderParameters[] = {"id", "slide"};
constexpr ArgSpec kRenderSpec{"Presentation", "render_proposal", kRenderParameters, 2, {}};

// The slide is resolved against the live deck before the id is looked up;
// the rehearsed slide is laid out with the interpreter lock held.
PyObject* method_render_proposal(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2] = {};
        if (!bind_arguments(kRenderSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::string id;
        if (!convert_str(bound[0], "id", id)) return nullptr;
        const std::optional<std::size_t> index = deck_slide_position(*s.session, bound[1]);
        if (!index) return nullptr;
        auto rehearsed = edit::rehearsed_deck(s.session->engine(), s.proposals, id);
        if (!rehearsed) return raise_proposal_error(rehearsed.error());
        Result<DisplayListRecord> rendered = render_display_list(**rehearsed, *s.font_store, *index);
        if (!rendered.ok()) return raise_binding_error(std::move(rendered.error()));
        return new_record_object(std::move(rendered.value()));
      },
      nullptr);
}

template <auto Method>
PyCFunction with_keywords() {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Method));
}

PyMethodDef proposal_methods[] = {
    {"propose_json", with_keywords<&method_propose_json>(), METH_VARARGS | METH_KEYWORDS,
     "propose_json($self, args)\n--\n\n"},
    {"proposals_json", &method_proposals_json, METH_NOARGS, "proposals_json($self)\n--\n\n"},
    {"preview_proposal_json", with_keywords<&method_preview_proposal_json>(), METH_VARARGS | METH_KEYWORDS,
     "preview_proposal_json($self, id)\n--\n\n"},
    {"accept_proposal", with_keywords<&method_accept_proposal>(), METH_VARARGS | METH_KEYWORDS,
     "accept_proposal($self, id, *, force=False)\n--\n\n"},
    {"reject_proposal", with_keywords<&method_reject_proposal>(), METH_VARARGS | METH_KEYWORDS,
     "reject_proposal($self, id)\n--\n\n"},
    {"render_proposal", with_keywords<&method_render_proposal>(), METH_VARARGS | METH_KEYWORDS,
     "render_proposal($self, id, slide)\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> proposal_method_defs() { return method_group(proposal_methods); }

}  // namespace vmq::python
