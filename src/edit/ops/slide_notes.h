// The speaker notes of a slide: the text under the slide row's "notes".
// Setting them is always an undo step of its own.
#pragma once

#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/session/origin.h"

namespace vmq::edit {

// InvalidText for a character no part can carry (before any transaction),
// SlideNotFound for an id without a row. An empty text is stored as such.
EditStatus set_slide_notes(EditSession& session, OriginKind origin, std::string_view slide_id,
                           std::string_view text);

}  // namespace vmq::edit
