#include <string_view>
#include <vector>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "json/describe.h"
#include "pptx/model/geometry/geometry_json.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"
#include "pptx/model/views/readout_views_json.h"
#include "pptx/model/views/view_writing.h"

namespace vmq::pptx {
namespace {

using views_detail::budget_result;
using views_detail::write_optional_string;

std::string_view kind_name(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::shape: return "shape";
    case ShapeKind::picture: return "picture";
    case ShapeKind::graphicFrame: return "graphicFrame";
    case ShapeKind::group: return "group";
  }
  return "shape";
}

bool write_inherited(json::Writer& w, const InheritedTransform& t) {
  return w.plain_key("inherited") && w.begin_object() && w.plain_key("x") && w.i64(t.x) && w.plain_key("y") &&
         w.i64(t.y) && w.plain_key("width") && w.i64(t.width) && w.plain_key("height") && w.i64(t.height) &&
         w.plain_key("rotationDeg") && w.f64(t.rotationDeg) && w.plain_key("flipH") && w.boolean(t.flipH) &&
         w.plain_key("flipV") && w.boolean(t.flipV) && w.end_object();
}

bool write_pending_media(json::Writer& w, const PendingMedia& media) {
  return w.plain_key("pendingMedia") && w.begin_object() && w.plain_key("contentType") && w.string(media.contentType) &&
         w.plain_key("base64") && w.string(media.base64) && w.end_object();
}

template <typename T>
bool write_record_or_null(json::Writer& w, std::string_view key, const std::optional<T>& value) {
  return w.plain_key(key) && (value ? json::Codec<T>::write(w, *value) : w.null());
}

// Everything of a view up to its members: "{", the keys through
// "textStories", then "children" and the array's "[".
bool write_view_head(json::Writer& w, const ShapeRecord& v) {
  if (!w.begin_object() || !w.plain_key("id") || !w.string(v.id) || !w.plain_key("sourceId") || !w.u64(v.sourceId) ||
      !w.plain_key("kind") || !w.string(kind_name(v.kind)) || !w.plain_key("name") || !w.string(v.name) ||
      !w.plain_key("x") || !w.i64(v.x) || !w.plain_key("y") || !w.i64(v.y) || !w.plain_key("width") ||
      !w.i64(v.width) || !w.plain_key("height") || !w.i64(v.height) || !w.plain_key("rotationDeg") ||
      !w.f64(v.rotationDeg) || !w.plain_key("flipH") || !w.boolean(v.flipH) || !w.plain_key("flipV") ||
      !w.boolean(v.flipV)) {
    return false;
  }
  if (v.inherited && !write_inherited(w, *v.inherited)) return false;
  if (v.hidden && !(w.plain_key("hidden") && w.boolean(true))) return false;
  if (!w.plain_key("geometry") || !w.string(v.geometry) || !w.plain_key("adjustValues") ||
      !json::Codec<AdjustValues>::write(w, v.adjustValues) ||
      !write_record_or_null(w, "placeholder", v.placeholder) || !write_record_or_null(w, "fill", v.fill) ||
      !write_optional_string(w, "resolvedFillColor", v.resolvedFillColor) ||
      !write_record_or_null(w, "outline", v.outline) ||
      !write_optional_string(w, "resolvedOutlineColor", v.resolvedOutlineColor) ||
      !write_optional_string(w, "mediaPartPath", v.mediaPartPath)) {
    return false;
  }
  if (v.pendingMedia && !write_pending_media(w, *v.pendingMedia)) return false;
  if (!v.blipEffects.empty() && !drawingml::write_blip_effects_budgeted(w, "blipEffects", v.blipEffects))
    return false;
  return write_record_or_null(w, "graphic", v.graphic) && write_text_stories_field(w, v.textStories) &&
         w.plain_key("children") && w.begin_array();
}

// Views of `first..last` one after another, members inside their group, with
// an explicit stack of the groups still open. `head` writes a view through
// its member array's "[", `tail` what follows that array's "]".
template <typename Head, typename Tail>
bool write_views_in_order(json::Writer& w, const ShapeRecord* first, const ShapeRecord* last, Head head, Tail tail) {
  struct Open {
    const ShapeRecord* owner;  // the group whose members these are; none at the top
    const ShapeRecord* next;
    const ShapeRecord* end;
  };
  std::vector<Open> stack{{nullptr, first, last}};
  while (!stack.empty()) {
    Open& level = stack.back();
    if (level.next == level.end) {
      const ShapeRecord* owner = level.owner;
      stack.pop_back();
      if (owner != nullptr && !(w.end_array() && tail(w, *owner))) return false;
      continue;
    }
    const ShapeRecord& view = *level.next++;
    if (!head(w, view)) return false;
    stack.push_back({&view, view.children.data(), view.children.data() + view.children.size()});
  }
  return true;
}

bool write_view_sequence(json::Writer& w, const ShapeRecord* first, const ShapeRecord* last) {
  return write_views_in_order(w, first, last, write_view_head,
                              [](json::Writer& out, const ShapeRecord&) { return out.end_object(); });
}

// The members of a view in ascending key order, in two parts around its
// "children" array: through "children" and its "[", and after its "]".
bool write_sorted_head(json::Writer& w, const ShapeRecord& v) {
  if (!w.begin_object() || !w.plain_key("adjustValues") || !json::Codec<AdjustValues>::write(w, v.adjustValues)) {
    return false;
  }
  if (!v.blipEffects.empty() && !drawingml::write_blip_effects_budgeted(w, "blipEffects", v.blipEffects))
    return false;
  return w.plain_key("children") && w.begin_array();
}

bool write_sorted_tail(json::Writer& w, const ShapeRecord& v) {
  if (!write_record_or_null(w, "fill", v.fill) || !w.plain_key("flipH") || !w.boolean(v.flipH) ||
      !w.plain_key("flipV") || !w.boolean(v.flipV) || !w.plain_key("geometry") || !w.string(v.geometry) ||
      !views_detail::write_graphic_key_order(w, v.graphic) || !w.plain_key("height") || !w.i64(v.height)) {
    return false;
  }
  if (v.hidden && !(w.plain_key("hidden") && w.boolean(true))) return false;
  if (!w.plain_key("id") || !w.string(v.id)) return false;
  if (v.inherited) {
    const InheritedTransform& t = *v.inherited;
    if (!(w.plain_key("inherited") && w.begin_object() && w.plain_key("flipH") && w.boolean(t.flipH) &&
          w.plain_key("flipV") && w.boolean(t.flipV) && w.plain_key("height") && w.i64(t.height) &&
          w.plain_key("rotationDeg") && w.f64(t.rotationDeg) && w.plain_key("width") && w.i64(t.width) &&
          w.plain_key("x") && w.i64(t.x) && w.plain_key("y") && w.i64(t.y) && w.end_object())) {
      return false;
    }
  }
  if (!w.plain_key("kind") || !w.string(kind_name(v.kind)) ||
      !write_optional_string(w, "mediaPartPath", v.mediaPartPath) || !w.plain_key("name") || !w.string(v.name) ||
      !write_record_or_null(w, "outline", v.outline)) {
    return false;
  }
  if (v.pendingMedia && !(w.plain_key("pendingMedia") && w.begin_object() && w.plain_key("base64") &&
                          w.string(v.pendingMedia->base64) && w.plain_key("contentType") &&
                          w.string(v.pendingMedia->contentType) && w.end_object())) {
    return false;
  }
  return write_record_or_null(w, "placeholder", v.placeholder) &&
         write_optional_string(w, "resolvedFillColor", v.resolvedFillColor) &&
         write_optional_string(w, "resolvedOutlineColor", v.resolvedOutlineColor) && w.plain_key("rotationDeg") &&
         w.f64(v.rotationDeg) && w.plain_key("sourceId") && w.u64(v.sourceId) &&
         write_text_stories_field(w, v.textStories) && w.plain_key("width") && w.i64(v.width) && w.plain_key("x") &&
         w.i64(v.x) && w.plain_key("y") && w.i64(v.y) && w.end_object();
}

// write_view_sequence with each view's members in key order.
bool write_sorted_view_sequence(json::Writer& w, const ShapeRecord* first, const ShapeRecord* last) {
  return write_views_in_order(w, first, last, write_sorted_head, write_sorted_tail);
}

}  // namespace

bool write_shape_views_field_key_order(json::Writer& w, std::string_view key, const std::vector<ShapeRecord>& views) {
  return w.key(key) && w.begin_array() &&
         write_sorted_view_sequence(w, views.data(), views.data() + views.size()) && w.end_array();
}

bool write_shape_view(json::Writer& w, const ShapeRecord& view) {
  return write_view_sequence(w, &view, &view + 1) && w.ok();
}

bool write_shape_views_field(json::Writer& w, std::string_view key, const std::vector<ShapeRecord>& views) {
  return w.key(key) && w.begin_array() && write_view_sequence(w, views.data(), views.data() + views.size()) &&
         w.end_array();
}

std::optional<json::Error> write_shape_view_budgeted(json::BudgetedWriter& sink, const ShapeRecord& view) {
  json::Writer w(sink);
  return budget_result(w, write_shape_view(w, view));
}

std::string shape_view_json(const ShapeRecord& view) {
  std::string out;
  json::Writer w(out);
  write_shape_view(w, view);
  return out;
}

}  // namespace vmq::pptx
