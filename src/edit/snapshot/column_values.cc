// Every record is taken apart member by member with a structured binding,
// so a member added to a record stops this file from compiling until it is
// looked at here too.
#include "edit/snapshot/column_values.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "drawingml/model/color_value.h"
#include "drawingml/model/gradient_fill.h"
#include "drawingml/model/line_end.h"
#include "drawingml/model/shape_effects.h"
#include "drawingml/model/style_reference.h"
#include "pptx/model/picture/picture.h"
#include "pptx/model/shape/shape_header.h"
#include "pptx/model/table/table.h"
#include "pptx/model/text/bullet.h"
#include "pptx/model/text/bullet_style.h"
#include "pptx/model/text/paragraph_properties.h"
#include "pptx/model/text/run_properties.h"
#include "pptx/model/text/text_body.h"
#include "pptx/model/text/text_paragraph.h"
#include "values/boxed.h"

namespace vmq::edit {
namespace {

namespace dm = drawingml;
namespace px = pptx;

// Strings need no check: the writer escapes exactly the bytes the reader
// unescapes and passes every other byte through, valid UTF-8 or not (the
// columns are parsed as text already checked). Whole numbers are written
// in full and read back in their own range.
bool same(const std::string&) { return true; }
// Takes integer types and bool as they are. Without this template such a member would convert to
// double and be judged by the floating-point rule below.
template <typename I>
  requires std::is_integral_v<I>
bool same(I) {
  return true;
}
// Zero (either sign) and normal numbers are written in their shortest
// round-trip form and parsed exactly; NaN and the infinities are written
// null, and subnormals are left to the parser's underflow rule.
bool same(double value) { return value == 0 || std::isnormal(value); }
// Out-of-range named values are written null.
bool same(px::TextCaps caps) { return static_cast<uint8_t>(caps) <= static_cast<uint8_t>(px::TextCaps::All); }
// The cast to uint8_t makes one upper bound enough, as nothing can fall below zero. The bound has
// to be the last enumerator: a value added after Ellipsis would give false here until the bound is
// moved.
bool same(px::TextOverflow overflow) {
  return static_cast<uint8_t>(overflow) <= static_cast<uint8_t>(px::TextOverflow::Ellipsis);
}
// Field-less records and variant alternatives.
template <typename E>
  requires(std::is_empty_v<E>)
bool same(const E&) {
  // A type without fields has nothing to lose in writing. If it gains a field, the constraint no
  // longer holds, and the call does not compile until the type has an overload of its own.
  return true;
}

// The containers are declared ahead of their definitions because they nest in one another, as in a
// vector of optionals. A call inside a template finds this namespace's functions only when they
// are declared above it; lookup by argument searches the namespaces of the argument's type
// instead.
template <typename T>
bool same(const std::optional<T>& value);
template <typename T>
bool same(const Boxed<T>& value);
template <typename T>
bool same(const std::vector<T>& values);
template <typename T>
bool same(const std::map<std::string, T>& values);
template <typename... A>
bool same(const std::variant<A...>& value);

// The same holds for the records, whose types live in other namespaces. A new record needs its
// declaration in this list, above the container definitions, or a container holding it will not
// compile.
bool same(const dm::ColorValue& v);
bool same(const dm::GradientStop& v);
bool same(const dm::GradientFill& v);
bool same(const dm::LineEnd& v);
bool same(const dm::OuterShadow& v);
bool same(const dm::ShapeEffects& v);
bool same(const dm::ShapeFill& v);
bool same(const dm::ShapeOutline& v);
bool same(const dm::StyleReference& v);
bool same(const dm::ShapeStyle& v);
bool same(const dm::BiLevelEffect& v);
bool same(const dm::AlphaEffect& v);
bool same(const dm::LuminanceEffect& v);
bool same(const dm::DuotoneEffect& v);
bool same(const dm::ColorChangeEffect& v);
bool same(const px::Placeholder& v);
bool same(const px::ShapeTransform& v);
bool same(const px::ShapeHeader& v);
bool same(const px::PictureCrop& v);
bool same(const px::Picture& v);
bool same(const px::RunProperties& v);
bool same(const px::BulletCharacter& v);
bool same(const px::BulletAutoNumber& v);
bool same(const px::LineSpacingPercent& v);
bool same(const px::LineSpacingPoints& v);
bool same(const px::ParagraphProperties& v);
bool same(const px::TextRun& v);
bool same(const px::TextParagraph& v);
bool same(const px::AutofitNormal& v);
bool same(const px::TextBody& v);
bool same(const px::TableProperties& v);
bool same(const px::TableCellBorders& v);
bool same(const px::TableCell& v);
bool same(const px::TableRow& v);
bool same(const px::Table& v);
bool same(const px::ChartReference& v);
bool same(const px::DiagramReference& v);
bool same(const px::UnknownGraphic& v);

template <typename T>
bool same(const std::optional<T>& value) {
  // An absent value passes, and testing for it first keeps an empty optional from being
  // dereferenced.
  return !value || same(*value);
}
template <typename T>
bool same(const Boxed<T>& value) {
  return !value || same(*value);
}
template <typename T>
bool same(const std::vector<T>& values) {
  // Stops at the first element that fails; an empty vector passes. For doubles, {0.0, 1e-300}
  // passes while {0.0, 1e-310} fails on its second element, which lies below the smallest normal
  // double, about 2.2e-308.
  for (const T& value : values) {
    if (!same(value)) return false;
  }
  return true;
}
template <typename T>
bool same(const std::map<std::string, T>& values) {
  // The key needs no check because it is a string, and strings pass whatever they hold. A map with
  // another key type does not match this overload and would need a rule for its keys.
  for (const auto& [key, value] : values) {
    if (!same(value)) return false;
  }
  return true;
}
// Unions derive from std::variant and come here as their base.
template <typename... A>
bool same(const std::variant<A...>& value) {
  // The lambda is compiled for each alternative, so a new one without an overload stops the build.
  // visit throws std::bad_variant_access if an exception left the variant without a value.
  return std::visit([](const auto& alternative) { return same(alternative); }, value);
}

// All of the members, each checked.
template <typename... M>
bool all_same(const M&... members) {
  // The fold runs from left to right and stops at the first member that fails.
  return (same(members) && ...);
}

bool same(const dm::ColorValue& v) {
  // The binding must name every member, but the compiler does not check that each name is then
  // passed to all_same. A new member therefore goes into both lists: bound and not passed, it
  // would go unchecked, and the answer could be true for a value that changes.
  const auto& [rgb, theme_color, theme_tint, theme_shade, is_auto, lum_mod, lum_off, sat_mod, alpha] = v;
  return all_same(rgb, theme_color, theme_tint, theme_shade, is_auto, lum_mod, lum_off, sat_mod, alpha);
}
bool same(const dm::GradientStop& v) {
  const auto& [position, color] = v;
  return all_same(position, color);
}
bool same(const dm::GradientFill& v) {
  const auto& [type, angle, stops] = v;
  // If the second of two stops holds a NaN, the first stop gives true and the second false;
  // all_same hands that false on, and a fill owning this gradient comes out false as well.
  return all_same(type, angle, stops);
}
bool same(const dm::LineEnd& v) {
  const auto& [type, width, length] = v;
  return all_same(type, width, length);
}
bool same(const dm::OuterShadow& v) {
  const auto& [color, blur, distance, direction, rotate, scale_x, scale_y, alignment] = v;
  return all_same(color, blur, distance, direction, rotate, scale_x, scale_y, alignment);
}
bool same(const dm::ShapeEffects& v) {
  // Even a single member is reached through a binding, so that a second one cannot arrive
  // unnoticed.
  const auto& [outer_shadow] = v;
  return all_same(outer_shadow);
}
bool same(const dm::ShapeFill& v) {
  const auto& [type, color, gradient] = v;
  return all_same(type, color, gradient);
}
bool same(const dm::ShapeOutline& v) {
  const auto& [width, color, gradient, style, cap, join, head_end, tail_end] = v;
  return all_same(width, color, gradient, style, cap, join, head_end, tail_end);
}
bool same(const dm::StyleReference& v) {
  const auto& [index, color] = v;
  return all_same(index, color);
}
bool same(const dm::ShapeStyle& v) {
  const auto& [font_color, fill, line, fill_disabled, line_disabled] = v;
  return all_same(font_color, fill, line, fill_disabled, line_disabled);
}
bool same(const dm::BiLevelEffect& v) {
  const auto& [threshold] = v;
  return all_same(threshold);
}
bool same(const dm::AlphaEffect& v) {
  const auto& [amount] = v;
  return all_same(amount);
}
bool same(const dm::LuminanceEffect& v) {
  const auto& [brightness, contrast] = v;
  return all_same(brightness, contrast);
}
bool same(const dm::DuotoneEffect& v) {
  const auto& [shadow, highlight] = v;
  return all_same(shadow, highlight);
}
bool same(const dm::ColorChangeEffect& v) {
  const auto& [from, to, use_alpha] = v;
  return all_same(from, to, use_alpha);
}

bool same(const px::Placeholder& v) {
  const auto& [type, index, orientation, size] = v;
  return all_same(type, index, orientation, size);
}
bool same(const px::ShapeTransform& v) {
  // The names attach by position. If the record swapped two members, the names here would mislead
  // but the result would stay the same, since each value is judged by its type.
  const auto& [x, y, width, height, rotation, flip_h, flip_v, child_x, child_y, child_width, child_height] = v;
  return all_same(x, y, width, height, rotation, flip_h, flip_v, child_x, child_y, child_width, child_height);
}
bool same(const px::ShapeHeader& v) {
  const auto& [id, name, description, hidden, placeholder, transform] = v;
  return all_same(id, name, description, hidden, placeholder, transform);
}
bool same(const px::PictureCrop& v) {
  const auto& [left, top, right, bottom] = v;
  return all_same(left, top, right, bottom);
}
bool same(const px::Picture& v) {
  const auto& [header, relationship_id, media_part_path, crop, effects, geometry, adjust_values, fill, outline,
               shape_effects, style] = v;
  return all_same(header, relationship_id, media_part_path, crop, effects, geometry, adjust_values, fill, outline,
                  shape_effects, style);
}

bool same(const px::RunProperties& v) {
  const auto& [size, spacing, baseline, bold, italic, underline, caps, family, color, language, hyperlink,
               effects] = v;
  return all_same(size, spacing, baseline, bold, italic, underline, caps, family, color, language, hyperlink,
                  effects);
}
bool same(const px::BulletCharacter& v) {
  const auto& [value] = v;
  return all_same(value);
}
bool same(const px::BulletAutoNumber& v) {
  const auto& [scheme, start_at, restart] = v;
  return all_same(scheme, start_at, restart);
}
bool same(const px::LineSpacingPercent& v) {
  const auto& [value] = v;
  return all_same(value);
}
bool same(const px::LineSpacingPoints& v) {
  const auto& [value] = v;
  return all_same(value);
}
bool same(const px::ParagraphProperties& v) {
  // The number of names has to match exactly, so removing a member from the record breaks the
  // build just as adding one does.
  const auto& [alignment, level, margin_left, margin_right, indent, bullet, line_spacing, space_before, space_after,
               bullet_font, bullet_color, bullet_size, default_tab_size, tab_stops, rtl, default_run] = v;
  return all_same(alignment, level, margin_left, margin_right, indent, bullet, line_spacing, space_before,
                  space_after, bullet_font, bullet_color, bullet_size, default_tab_size, tab_stops, rtl,
                  default_run);
}
bool same(const px::TextRun& v) {
  const auto& [text, properties, field_id, field_type, line_break] = v;
  return all_same(text, properties, field_id, field_type, line_break);
}
bool same(const px::TextParagraph& v) {
  const auto& [properties, runs, end_properties] = v;
  return all_same(properties, runs, end_properties);
}
bool same(const px::AutofitNormal& v) {
  const auto& [font_scale, line_space_reduction] = v;
  return all_same(font_scale, line_space_reduction);
}
bool same(const px::TextBody& v) {
  const auto& [anchor, vertical, compat, space_first_last, autofit, wrap, vertical_overflow, horizontal_overflow,
               inset_left, inset_top, inset_right, inset_bottom, list_style, default_list_style, paragraphs] = v;
  // The settings come before the paragraphs, so a failing inset gives the answer without a walk
  // through the text.
  return all_same(anchor, vertical, compat, space_first_last, autofit, wrap, vertical_overflow, horizontal_overflow,
                  inset_left, inset_top, inset_right, inset_bottom, list_style, default_list_style, paragraphs);
}

bool same(const px::TableProperties& v) {
  const auto& [first_row, last_row, first_col, last_col, band_row, band_col, style_id] = v;
  return all_same(first_row, last_row, first_col, last_col, band_row, band_col, style_id);
}
bool same(const px::TableCellBorders& v) {
  const auto& [left, top, right, bottom] = v;
  return all_same(left, top, right, bottom);
}
bool same(const px::TableCell& v) {
  const auto& [text, grid_span, row_span, merged, fill, borders] = v;
  return all_same(text, grid_span, row_span, merged, fill, borders);
}
// Rows of height 0 whose cells hold only text are written in the plain
// form (text bodies alone) and read back as the same rows.
bool same(const px::TableRow& v) {
  const auto& [height, cells] = v;
  return all_same(height, cells);
}
bool same(const px::Table& v) {
  const auto& [grid, properties, rows] = v;
  // One failing cell is enough: its false passes through the row to the table, and later cells and
  // rows are not visited.
  return all_same(grid, properties, rows);
}
bool same(const px::ChartReference& v) {
  const auto& [relationship_id, part_path] = v;
  return all_same(relationship_id, part_path);
}
bool same(const px::DiagramReference& v) {
  const auto& [relationship_ids, drawing_part_path] = v;
  return all_same(relationship_ids, drawing_part_path);
}
bool same(const px::UnknownGraphic& v) {
  const auto& [uri, picture] = v;
  return all_same(uri, picture);
}

}  // namespace

// True means that writing the value to its column and parsing it gives the same value. False means
// only that this is not assured, as with a subnormal number, and is no proof of a difference.
bool reads_back_unchanged(const drawingml::ShapeFill& fill) { return same(fill); }
bool reads_back_unchanged(const drawingml::ShapeOutline& outline) { return same(outline); }
// No overload above carries this type's name, so the call is settled by what the type is an alias
// of or derives from. The picture effects and the graphic frame data below are resolved in the
// same way.
bool reads_back_unchanged(const pptx::AdjustValues& values) { return same(values); }
bool reads_back_unchanged(const pptx::Placeholder& placeholder) { return same(placeholder); }
bool reads_back_unchanged(const drawingml::PictureEffects& effects) { return same(effects); }
bool reads_back_unchanged(const pptx::GraphicFrameData& data) { return same(data); }

}  // namespace vmq::edit
