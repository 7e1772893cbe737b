// One slide as a display list: its layout, master and theme found in the
// package, the background, the master's and layout's own shapes, then the
// slide's shapes as the deck document holds them.
#pragma once

#include <cstdint>
#include <variant>

#include "display/layout_context.h"
#include "display/records/display_list.h"
#include "edit/error/edit_error.h"
#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::render {

// `store` holds the faces text is laid out against (null: none registered).
display::LayoutResult<display::DisplayList> render_slide_display_list(const text::FontStore* store,
                                                                      const pptx::PptxPackage& package,
                                                                      const edit::SlideAtPosition& slide);

// The slide at `index` of an open session, read from its deck document. An
// index past the slides is the layout error "slide index {} is outside the
// deck"; other failures to read the document are the deck's own errors.
using RenderFailure = std::variant<edit::EditError, display::LayoutError>;
struct SessionRender {
  std::variant<display::DisplayList, RenderFailure> outcome;
  bool ok() const { return outcome.index() == 0; }
};
SessionRender render_session_slide(const edit::EditSession& session, const text::FontStore* store, uint64_t index);

// A slide dimension in px: rounded to whole points first, then × 4/3.
float slide_size_px(int64_t emu);

}  // namespace vmq::render
