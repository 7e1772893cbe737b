#include "edit/layout/placeholder_inheritance.h"

#include <string_view>
#include <utility>

#include "edit/inherited/placeholder_lookup.h"

namespace vmq::edit {
namespace {

// For std::optional and Boxed members alike.
template <typename Maybe>
void take(Maybe& into, const Maybe& from) {
  if (from) into = from;
}

void merge_run_properties(pptx::RunProperties& into, const pptx::RunProperties& from) {
  take(into.font_size_pt, from.font_size_pt);
  take(into.spacing_pt, from.spacing_pt);
  take(into.baseline_pct, from.baseline_pct);
  take(into.bold, from.bold);
  take(into.italic, from.italic);
  take(into.underline, from.underline);
  take(into.caps, from.caps);
  take(into.font_family, from.font_family);
  take(into.color, from.color);
  take(into.language, from.language);
  take(into.hyperlink_relationship_id, from.hyperlink_relationship_id);
  take(into.effects, from.effects);
}

// The entry at `level`, else the first; null for an empty list.
const pptx::ParagraphProperties* level_entry(std::span<const pptx::ParagraphProperties> levels, uint32_t level) {
  if (levels.empty()) return nullptr;
  return level < levels.size() ? &levels[level] : &levels.front();
}

std::span<const pptx::ParagraphProperties> master_style_for(const pptx::SlideMaster& master,
                                                            const pptx::Placeholder* placeholder) {
  if (placeholder == nullptr) return master.text_styles.other;
  if (!placeholder->placeholder_type) return master.text_styles.body;
  const std::string_view type = *placeholder->placeholder_type;
  if (type == "title" || type == "ctrTitle") return master.text_styles.title;
  if (type == "body" || type == "obj" || type == "subTitle") return master.text_styles.body;
  return master.text_styles.other;
}

void merge_body_layer(pptx::ParagraphProperties& accumulated, const pptx::TextBody& body, uint32_t paragraph_index,
                      uint32_t level) {
  if (body.default_list_style) merge_paragraph_properties(accumulated, *body.default_list_style);
  // No fall-back to the first level here: a shorter list says nothing.
  if (level < body.list_style.size()) merge_paragraph_properties(accumulated, body.list_style[level]);
  if (paragraph_index < body.paragraphs.size()) {
    merge_paragraph_properties(accumulated, body.paragraphs[paragraph_index].properties);
  } else if (level < body.paragraphs.size()) {
    merge_paragraph_properties(accumulated, body.paragraphs[level].properties);
  }
}

// Whether the own paragraph asks for its numbering to start afresh.
bool own_paragraph_restarts(const pptx::TextBody* own, uint32_t paragraph_index) {
  if (own == nullptr || paragraph_index >= own->paragraphs.size()) return false;
  const auto& bullet = own->paragraphs[paragraph_index].properties.bullet;
  const auto* number = bullet ? std::get_if<pptx::BulletAutoNumber>(&*bullet) : nullptr;
  return number != nullptr && (number->restart || number->start_at >= 2);
}

}  // namespace

const pptx::ShapeNode* find_matching_placeholder(const std::vector<pptx::ShapeNode>& nodes,
                                                 const pptx::Placeholder& placeholder) {
  return find_placeholder_node(nodes, placeholder);
}

void merge_paragraph_properties(pptx::ParagraphProperties& accumulated, const pptx::ParagraphProperties& layer) {
  take(accumulated.alignment, layer.alignment);
  take(accumulated.margin_left, layer.margin_left);
  take(accumulated.margin_right, layer.margin_right);
  take(accumulated.indent, layer.indent);
  take(accumulated.bullet, layer.bullet);
  take(accumulated.line_spacing, layer.line_spacing);
  take(accumulated.space_before, layer.space_before);
  take(accumulated.space_after, layer.space_after);
  take(accumulated.bullet_font, layer.bullet_font);
  take(accumulated.bullet_color, layer.bullet_color);
  take(accumulated.bullet_size, layer.bullet_size);
  take(accumulated.default_tab_size, layer.default_tab_size);
  take(accumulated.tab_stops, layer.tab_stops);
  take(accumulated.rtl, layer.rtl);
  if (layer.default_run) {
    if (!accumulated.default_run) accumulated.default_run.emplace();
    merge_run_properties(*accumulated.default_run, *layer.default_run);
  }
  // `level` is always present in the model, so it carries no "unset"; the
  // caller's level decides it (see match_placeholder_type).
}

pptx::ParagraphProperties match_placeholder_type(const ParagraphStyleContext& context, uint32_t paragraph_index,
                                                 uint32_t level, const std::optional<pptx::Bullet>& bullet) {
  pptx::ParagraphProperties result;
  if (context.master != nullptr) {
    if (const auto* base = level_entry(master_style_for(*context.master, context.placeholder), level)) result = *base;
  }
  if (context.placeholder == nullptr) {
    if (context.presentation_default) merge_paragraph_properties(result, *context.presentation_default);
    if (const auto* entry = level_entry(context.presentation_levels, level)) merge_paragraph_properties(result, *entry);
  }
  if (context.style_font_color != nullptr) {
    if (!result.default_run) result.default_run.emplace();
    result.default_run->color = *context.style_font_color;
  }
  for (const pptx::TextBody* body : {context.master_body, context.layout_body, context.own_body}) {
    if (body != nullptr) merge_body_layer(result, *body, paragraph_index, level);
  }
  if (result.bullet) {
    if (auto* inherited = std::get_if<pptx::BulletAutoNumber>(&*result.bullet)) {
      inherited->restart = own_paragraph_restarts(context.own_body, paragraph_index);
    }
  }
  if (bullet) {
    if (const auto* stored = std::get_if<pptx::BulletAutoNumber>(&*bullet)) {
      result.bullet = pptx::BulletAutoNumber{stored->scheme, stored->start_at,
                                             stored->restart || stored->start_at != 1};
    }
  }
  result.level = level;
  return result;
}

}  // namespace vmq::edit
