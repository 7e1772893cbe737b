/*
 * Decides whether two snapshots, or parts of them, hold the same content. A comparison runs from
 * the deck down through slides, shape trees and stories to runs and text styles, and stops at the
 * first difference. The doubles this code handles itself go through same_bits, while fills,
 * outlines and other model values go through same_model, which can fall back on their JSON. The
 * list and optional helpers take the element test as an argument, so the bitwise rule reaches
 * nested values that a plain == would compare by value.
 */
#include "edit/snapshot/same_records.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "json/describe.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {

namespace {

// Two absent numbers are the same, but an absent one differs from a present 0.0.
bool same_number(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || same_bits(*a, *b);
}

template <typename T, typename Same>
bool same_list(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  // Given both ends, std::equal returns false for lists of different lengths instead of reading
  // past the shorter one. Order counts: the same elements in another order differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// A record two lists share is the same record.
bool same_slides(const SlideList& a, const SlideList& b) {
  // The loop indexes both lists with one i, so the sizes must match first.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Sharing is only a shortcut past the deep comparison; records held separately can still be
    // the same by content.
    if (!a.shares(i, b, i) && !same_slide_record(a[i], b[i])) return false;
  }
  return true;
}

template <typename T, typename Same>
bool same_optional(const std::optional<T>& a, const std::optional<T>& b, Same same) {
  if (a.has_value() != b.has_value()) return false;
  // Presence already matches here, so an empty a means both are empty and neither is dereferenced.
  return !a || same(*a, *b);
}

// The model values a shape carries (fills, outlines, placeholders,
// effects, frame payloads) are equal, or their JSON forms are: those forms
// are what the deck stores, and a NaN there is written as null on both
// sides.
template <typename T>
bool same_model(const T& a, const T& b) {
  // The JSON is built only when == fails, so equal values don't pay for it.
  return a == b || json::to_json(a) == json::to_json(b);
}

bool same_inherited(const pptx::InheritedTransform& a, const pptx::InheritedTransform& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         same_bits(a.rotationDeg, b.rotationDeg) && a.flipH == b.flipH && a.flipV == b.flipV;
}

bool same_adjust_values(const pptx::AdjustValues& a, const pptx::AdjustValues& b) {
  // Pairs are matched position by position, each by its first member and the bits of its second.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.first == y.first && same_bits(x.second, y.second); });
}

bool same_run(const pptx::RunView& a, const pptx::RunView& b) {
  return a.text == b.text && same_text_style(a.style, b.style);
}

bool same_paragraph(const pptx::ParagraphView& a, const pptx::ParagraphView& b) {
  return a.id == b.id && a.alignment == b.alignment && a.level == b.level && a.bullet_json == b.bullet_json &&
         same_list(a.runs, b.runs, same_run);
}

// Everything but the members.
bool same_shape_fields(const ShapeRecord& a, const ShapeRecord& b) {
  // The child counts are compared here although the children are not: same_shape_record indexes
  // both child lists with one counter and relies on this having passed.
  return a.id == b.id && a.sourceId == b.sourceId && a.kind == b.kind && a.name == b.name && a.x == b.x &&
         a.y == b.y && a.width == b.width && a.height == b.height && same_bits(a.rotationDeg, b.rotationDeg) &&
         a.flipH == b.flipH && a.flipV == b.flipV && same_optional(a.inherited, b.inherited, same_inherited) &&
         a.hidden == b.hidden && a.geometry == b.geometry && same_adjust_values(a.adjustValues, b.adjustValues) &&
         same_optional(a.placeholder, b.placeholder, same_model<pptx::Placeholder>) &&
         same_optional(a.fill, b.fill, same_model<drawingml::ShapeFill>) &&
         a.resolvedFillColor == b.resolvedFillColor &&
         same_optional(a.outline, b.outline, same_model<drawingml::ShapeOutline>) &&
         a.resolvedOutlineColor == b.resolvedOutlineColor && a.mediaPartPath == b.mediaPartPath &&
         a.pendingMedia == b.pendingMedia && same_model(a.blipEffects, b.blipEffects) &&
         same_optional(a.graphic, b.graphic, same_model<pptx::GraphicFrameData>) &&
         same_list(a.textStories, b.textStories, same_story_view) && a.children.size() == b.children.size();
}

}  // namespace

// Stricter than == for zeros, as 0.0 and -0.0 differ, and looser for NaN, which matches a NaN with
// the same bits.
bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool same_text_style(const TextStyle& a, const TextStyle& b) {
  return same_number(a.font_size_pt, b.font_size_pt) && same_number(a.spacing_pt, b.spacing_pt) &&
         same_number(a.baseline_pct, b.baseline_pct) && a.color == b.color && a.font_family == b.font_family &&
         a.underline == b.underline && a.italic == b.italic && a.bold == b.bold && a.caps == b.caps;
}

bool same_story_view(const StoryView& a, const StoryView& b) {
  return a.id == b.id && a.length == b.length && same_list(a.paragraphs, b.paragraphs, same_paragraph);
}

bool same_shape_record(const ShapeRecord& a, const ShapeRecord& b) {
  // Groups nest as deep as a peer makes them: walk the two trees side by
  // side with a stack rather than by recursion.
  std::vector<std::pair<const ShapeRecord*, const ShapeRecord*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (!same_shape_fields(*x, *y)) return false;
    // Pushed last to first so that they are popped in list order: children 0, 1, 2 go on as 2, 1,
    // 0 and child 0 is compared next. The test i-- > 0 also ends at once for an empty list,
    // without wrapping the unsigned index.
    for (size_t i = x->children.size(); i-- > 0;) pending.emplace_back(&x->children[i], &y->children[i]);
  }
  return true;
}

bool same_slide_record(const SlideRecord& a, const SlideRecord& b) {
  return a.id == b.id && a.sourcePartPath == b.sourcePartPath && a.layoutPartPath == b.layoutPartPath &&
         a.name == b.name && a.notes == b.notes && same_list(a.shapes, b.shapes, same_shape_record);
}

bool same_comment_row(const CommentRow& a, const CommentRow& b) { return a == b; }

bool same_snapshot(const DeckSnapshot& a, const DeckSnapshot& b) {
  // The deck size is compared first, so a difference there avoids walking the slides.
  return a.widthEmu == b.widthEmu && a.heightEmu == b.heightEmu && same_slides(a.slides, b.slides) &&
         a.commentFlavor == b.commentFlavor && same_list(a.comments, b.comments, same_comment_row);
}

}  // namespace vmq::edit
