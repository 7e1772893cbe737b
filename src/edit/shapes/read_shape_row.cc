/*
 * Reads one shape row of the document into a ShapeRecord, along with the ids of its stories and
 * children, which are listed but not followed here. read_shape_row finds the row by id and hands
 * it to read_found_shape_row, which a caller already holding the row can use directly. Columns are
 * read one after another and the first failure ends the read, so of several bad columns the
 * earliest in this order is the one reported.
 */
#include "edit/rows/json_columns.h"
#include "edit/shapes/shape_columns.h"
#include "edit/shapes/shape_record.h"
#include "edit/shapes/theme_colors.h"

namespace vmq::edit {

// Allows four reads per row but no fewer than 1024: 100 or 256 rows give 1024, and 257 rows give
// 1028.
ShapeReadBudget ShapeReadBudget::for_rows(uint64_t rows) {
  constexpr uint64_t kFloor = 1024;
  return ShapeReadBudget(rows > kFloor / 4 ? rows * 4 : kFloor);
}

EditResult<ShapeRowRead> read_shape_row(const crdt::MapRef& shapes, std::string_view shape_id,
                                        const pptx::Theme& theme) {
  // An invalid shapes map is treated like an absent entry, so both end in the same missing-shape
  // error, as does an entry that is not a shared map.
  auto value = shapes.valid() ? shapes.get(shape_id) : std::nullopt;
  if (!value || !value->is_shared() || value->branch->ref != crdt::TypeRef::Map) {
    return EditError::deck_state("missing shape " + std::string(shape_id));
  }
  return read_found_shape_row(crdt::MapRef(shapes.doc(), value->branch), shape_id, theme);
}

EditResult<ShapeRowRead> read_found_shape_row(const crdt::MapRef& row, std::string_view shape_id,
                                              const pptx::Theme& theme) {
  ShapeRowRead out;
  ShapeRecord& r = out.record;

  auto stories = map_get_string_list(row, "textStories");
  if (!stories) return stories.error();
  out.storyIds = std::move(*stories);
  auto children = map_get_string_list(row, "children");
  if (!children) return children.error();
  out.childIds = std::move(*children);

  auto fill = get_fill_json(row);
  if (!fill) return fill.error();
  r.fill = std::move(*fill);
  auto outline = get_outline_json(row);
  if (!outline) return outline.error();
  r.outline = std::move(*outline);
  // A fill of type "none" gets no resolved colour, even if it carries a colour value.
  if (r.fill && r.fill->type != "none") r.resolvedFillColor = resolve_theme_color(r.fill->color, theme);
  if (r.outline) r.resolvedOutlineColor = resolve_theme_color(r.outline->color, theme);

  auto source_id = map_get_source_id(row);
  if (!source_id) return source_id.error();
  r.sourceId = *source_id;
  auto kind_text = map_get_required_string(row, "kind");
  if (!kind_text) return kind_text.error();
  auto kind = parse_shape_kind(*kind_text);
  if (!kind) return kind.error();
  r.kind = *kind;
  if (auto error = read_name_column(row, r)) return *error;
  if (auto error = read_frame_columns(row, r)) return *error;
  // These four readers report no error, unlike the name and frame columns above.
  read_rotation_column(row, r);
  read_flip_h_column(row, r);
  read_flip_v_column(row, r);
  read_hidden_column(row, r);

  auto geometry = get_shape_geometry(row);
  if (!geometry) return geometry.error();
  r.geometry = std::move(*geometry);
  auto adjusts = get_adjust_values_json(row);
  if (!adjusts) return adjusts.error();
  r.adjustValues = std::move(*adjusts);
  auto placeholder = get_placeholder_json(row);
  if (!placeholder) return placeholder.error();
  r.placeholder = std::move(*placeholder);
  r.mediaPartPath = map_get_string(row, "mediaPartPath");
  auto effects = get_blip_effects_json(row);
  if (!effects) return effects.error();
  // Assigned only when the row has effects; otherwise the record keeps its initial value.
  if (*effects) r.blipEffects = std::move(**effects);

  // The id is the one the caller asked for; it is not read from the row.
  r.id = shape_id;
  return out;
}

}  // namespace vmq::edit
