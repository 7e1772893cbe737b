// Single edits of shapes: adding, framing, styling and removing the
// top-level shapes of a slide. Each runs in one write transaction
// (run_edit) and makes every check before its first write; checks of the
// arguments alone come before the transaction opens.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/ops/edit_records.h"
#include "edit/rows/row_values.h"
#include "edit/session/edit_session.h"
#include "edit/session/origin.h"
#include "edit/style/shape_stroke.h"
#include "edit/style/text_style.h"

namespace vmq::edit {

// Magnitudes of coordinates and sizes: whole EMU up to 10^15, exact as the
// document's doubles.
inline constexpr int64_t kMaxCoordinate = 1'000'000'000'000'000;

// InvalidGeometry, in this order: |x|, |y| at most 10^15 ("coordinate {}
// exceeds the safe range"), width and height positive, then each at most
// 10^15.
EditStatus check_shape_rect(const ShapeRect& rect);
// The first two checks alone, for a move.
EditStatus check_shape_position(int64_t x, int64_t y);

// A preset shape of `geometry` (a name the preset drawing knows, exactly as
// spelled) with the preset's default adjust values; `fill` is six hex
// digits after an optional "#", none for no fill; the name defaults to the
// geometry.
EditResult<ShapeEdit> add_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                std::string_view geometry, const ShapeRect& rect,
                                const std::optional<std::string>& fill, const std::optional<std::string>& name);

// An unfilled rectangle named "TextBox" by default whose new story holds
// `text` in `style` as one paragraph.
EditResult<ShapeEdit> add_text_box(EditSession& session, OriginKind origin, std::string_view slide_id,
                                   const ShapeRect& rect, std::string_view text, const TextStyle& style,
                                   const std::optional<std::string>& name);

// Frame edits. A placeholder row without a size of its own first takes the
// frame it inherits (see inherited_frame.h); `before` is that frame.
EditResult<TransformEdit> set_shape_rect_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                              std::string_view shape_id, const ShapeRect& rect);
EditResult<TransformEdit> move_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                     std::string_view shape_id, int64_t x, int64_t y);
EditResult<TransformEdit> resize_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                       std::string_view shape_id, int64_t width, int64_t height);

// Styling of preset shapes ("kind" "shape"). Colours before and after are
// resolved against the slide's theme, as the deck's records show them.
EditResult<FillEdit> set_shape_fill_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                         std::string_view shape_id, const std::optional<std::string>& color);
// Neither member given clears the outline to one with nothing set (no line).
EditResult<StrokeEdit> set_shape_stroke_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                             std::string_view shape_id, const ShapeStroke& stroke);
// Replaces the stored adjust values with the given guides ("adj", "adj1" to
// "adj32"; at most 32; finite), checked in the names' byte order.
EditResult<AdjustEdit> set_shape_adjust_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                             std::string_view shape_id,
                                             const std::map<std::string, double>& adjustments);

// Removes a top-level shape with its group members and all their stories;
// `index` is its place among the slide's live shape ids.
EditResult<ShapeEdit> remove_shape(EditSession& session, OriginKind origin, std::string_view slide_id,
                                   std::string_view shape_id);

}  // namespace vmq::edit
