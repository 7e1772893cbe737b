// The Python object behind `Presentation`: the state of one open deck plus
// the owner thread and the borrow flag that guard every call into it.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "edit/proposals/proposal_flow.h"
#include "python/core/fault.h"
#include "python/errors/exceptions.h"
#include "python/presentation/deck_session.h"
#include "python/presentation/origin.h"
#include "python/presentation/render_caches.h"
#include "text/font_store/font_store.h"

namespace vmq::edit {
class KeptStaging;
}  // namespace vmq::edit

namespace vmq::python {

struct PresentationState {
  // The faces registered with register_font; every open deck has its own.
  std::unique_ptr<text::FontStore> font_store = std::make_unique<text::FontStore>();
  std::unique_ptr<DeckSession> session;
  // Glyph outlines and decoded pictures kept between render_png calls.
  std::unique_ptr<RenderCaches> render_caches = std::make_unique<RenderCaches>();
  std::string author = "python";
  bool is_collaborative = false;
  Origin origin = Origin::kLocal;
  bool is_edited = false;
  // Agents' pending proposals: they live in this object only, never in the deck.
  edit::Proposals proposals;
  // The staging of the last batch validated, for an apply of the same
  // request (made by the batch methods when first needed).
  std::shared_ptr<edit::KeptStaging> kept_staging;
};

// Wraps `state` in a new Presentation owned by the calling thread; null with
// an exception set when the object cannot be made (the state is released).
PyObject* new_presentation_object(PresentationState state);

enum class BorrowKind { kShared, kExclusive };

// The checks every call on a Presentation passes: the owner thread (any
// other thread gets the panic exception) and the borrow flag (RuntimeError
// "Already mutably borrowed" / "Already borrowed"). The borrow is held until
// the object is destroyed, whichever way the call ends.
class ReceiverAccess {
 public:
  ReceiverAccess(PyObject* self, BorrowKind kind);
  ReceiverAccess(const ReceiverAccess&) = delete;
  ReceiverAccess& operator=(const ReceiverAccess&) = delete;
  ~ReceiverAccess();

  // False when a check failed; the exception is then set.
  bool granted() const { return state_ != nullptr; }
  PresentationState& state() { return *state_; }

 private:
  std::atomic<std::int64_t>* flag_ = nullptr;
  BorrowKind kind_;
  PresentationState* state_ = nullptr;
};

// Runs `body(PresentationState&)` behind the fault barrier and the receiver
// checks; returns `failure` when a check fails.
template <class R, class Body>
R on_receiver(PyObject* self, BorrowKind kind, R failure, Body&& body) {
  return guarded(
      [&]() -> R {
        ReceiverAccess access(self, kind);
        if (!access.granted()) return failure;
        return body(access.state());
      },
      failure);
}

// The instance size of the type.
int presentation_basic_size();

// The type's deallocation: releases the state on the owner thread; on any
// other thread the state is abandoned and an unraisable RuntimeError reported.
void presentation_dealloc(PyObject* self);

}  // namespace vmq::python
