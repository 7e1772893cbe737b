// The engine side of `render_slide`: one slide of an open session laid out
// and written as display-list JSON. Plain data only; runs without the
// interpreter lock.
#pragma once

#include <cstdint>

#include "display/records/display_list.h"
#include "edit/session/edit_session.h"
#include "python/errors/binding_error.h"
#include "python/records/outputs.h"
#include "text/font_store/font_store.h"

namespace vmq::python {

// The slide's display list itself, for the painter.
Result<display::DisplayList> build_display_list(const edit::EditSession& session, const text::FontStore& fonts,
                                                std::uint64_t index);

Result<DisplayListRecord> render_display_list(const edit::EditSession& session, const text::FontStore& fonts,
                                              std::uint64_t index);

}  // namespace vmq::python
