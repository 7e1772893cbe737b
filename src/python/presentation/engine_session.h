// The DeckSession of an opened deck: the binding's view of the engine's edit
// session, which owns the deck document and the package it was opened from.
#pragma once

#include <cstdint>
#include <memory>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "python/presentation/deck_session.h"

namespace vmq::python {

std::unique_ptr<DeckSession> make_engine_session(edit::SessionPtr session);

// An engine error as the binding reports it: its kind and display text.
BindingError binding_error_of(const edit::EditError& error);

}  // namespace vmq::python
