#include "edit/text_edits/run_attributes.h"

#include <string>

#include "edit/stories/run_color.h"
#include "edit/stories/story_format.h"

namespace vmq::edit {
namespace {

crdt::Any number_or_null(const std::optional<double>& value) {
  return value ? crdt::Any::number(*value) : crdt::Any::null();
}
crdt::Any string_or_null(const std::optional<std::string>& value) {
  return value ? crdt::Any::string(*value) : crdt::Any::null();
}
crdt::Any bool_or_null(const std::optional<bool>& value) {
  return value ? crdt::Any::boolean(*value) : crdt::Any::null();
}

template <typename Value>
void add_set(crdt::Attrs& out, std::string_view key, const std::optional<Value>& value, crdt::Any (*as)(const std::optional<Value>&)) {
  if (value) out.emplace_back(std::string(key), as(value));
}

std::optional<std::string> stored_color(const std::optional<std::string>& color) {
  if (!color) return std::nullopt;
  if (auto normal = normal_run_color(*color)) return normal;
  return color;
}

}  // namespace

crdt::Attrs full_run_attributes(const TextStyle& style) {
  return {
      {std::string(kAttrBold), bool_or_null(style.bold)},
      {std::string(kAttrItalic), bool_or_null(style.italic)},
      {std::string(kAttrFontSize), number_or_null(style.font_size_pt)},
      {std::string(kAttrColor), string_or_null(style.color)},
      {std::string(kAttrFontFamily), string_or_null(style.font_family)},
      {std::string(kAttrUnderline), string_or_null(style.underline)},
      {std::string(kAttrSpacing), number_or_null(style.spacing_pt)},
      {std::string(kAttrBaseline), number_or_null(style.baseline_pct)},
      {std::string(kAttrCaps),
       style.caps ? crdt::Any::string(std::string(caps_name(*style.caps))) : crdt::Any::null()},
  };
}

crdt::Attrs patch_run_attributes(const TextStylePatch& patch) {
  crdt::Attrs out;
  add_set(out, kAttrBold, patch.bold, bool_or_null);
  add_set(out, kAttrItalic, patch.italic, bool_or_null);
  add_set(out, kAttrFontSize, patch.font_size_pt, number_or_null);
  add_set(out, kAttrColor, patch.color, string_or_null);
  add_set(out, kAttrFontFamily, patch.font_family, string_or_null);
  add_set(out, kAttrUnderline, patch.underline, string_or_null);
  add_set(out, kAttrSpacing, patch.spacing_pt, number_or_null);
  add_set(out, kAttrBaseline, patch.baseline_pct, number_or_null);
  return out;
}

TextStyle stored_style(TextStyle style) {
  style.color = stored_color(style.color);
  return style;
}

TextStylePatch stored_patch(TextStylePatch patch) {
  patch.color = stored_color(patch.color);
  return patch;
}

}  // namespace vmq::edit
