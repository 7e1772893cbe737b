/*
 * Turns a text story into write-back updates by matching each paragraph, by id, with a paragraph
 * of an optional baseline story. The id yields the source paragraph an update points at; the
 * comparison decides whether that paragraph is reused or written anew, and whether its properties
 * count as changed. Runs are converted field by field. The baseline lookup borrows ids and
 * pointers from the caller's story, so it must not outlive the call.
 */
#include "edit/save/paragraphs_for_save.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "pptx/model/text/bullet_json.h"
#include "pptx/write/part_names.h"

namespace vmq::edit {

using pptx::write::ParagraphUpdate;
using pptx::write::RunUpdate;

bool story_run_eq(const StoryRun& a, const StoryRun& b) { return a == b; }

bool story_paragraph_eq(const StoryParagraph& a, const StoryParagraph& b) { return a == b; }

namespace {

// Lower-case letters give -1 as well, so callers upper-case the text first.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool all_hex(std::string_view upper) {
  for (const char c : upper) {
    if (hex_digit(c) < 0) return false;
  }
  return true;
}

// A run colour as RGB text: one leading "#" dropped, letters upper-cased.
// Eight digits (a peer's RRGGBBAA) split into the colour and its alpha, since
// "srgbClr" takes six; an opaque alpha is no alpha at all.
drawingml::ColorValue rgb_color(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::string hex(text);
  for (char& c : hex) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  drawingml::ColorValue color;
  // "#ff000080" arrives here as "FF000080" and gives rgb "FF0000" with alpha 128 / 255, about 0.5.
  // Eight characters that are not all hex digits stay whole in rgb.
  if (hex.size() == 8 && all_hex(hex)) {
    const int alpha = hex_digit(hex[6]) * 16 + hex_digit(hex[7]);
    if (alpha != 0xFF) color.alpha = alpha / 255.0;
    hex.resize(6);
  }
  color.rgb = std::move(hex);
  return color;
}

RunUpdate run_update(const StoryRun& run) {
  RunUpdate update;
  update.text = run.text;
  const pptx::TextStyle& style = run.style;
  pptx::RunProperties& properties = update.properties;
  properties.font_size_pt = style.font_size_pt;
  properties.spacing_pt = style.spacing_pt;
  properties.baseline_pct = style.baseline_pct;
  properties.font_family = style.font_family;
  properties.underline = style.underline;
  properties.bold = style.bold;
  properties.italic = style.italic;
  properties.caps = style.caps;
  if (style.color) properties.color = rgb_color(*style.color);
  return update;
}

// Covers what belongs to the paragraph itself; a difference in the runs alone leaves the
// properties unchanged.
bool same_properties(const StoryParagraph& a, const StoryParagraph& b) {
  return a.alignment == b.alignment && a.level == b.level && a.bullet_json == b.bullet_json;
}

}  // namespace

EditResult<std::vector<ParagraphUpdate>> paragraphs_for_save(const StoryView& story, const StoryView* baseline) {
  std::unordered_map<std::string_view, const StoryParagraph*> baseline_paragraphs;
  if (baseline != nullptr) {
    for (const StoryParagraph& paragraph : baseline->paragraphs) baseline_paragraphs[paragraph.id] = &paragraph;
  }
  const std::string prefix = "para:" + story.id + ":";
  std::vector<ParagraphUpdate> updates;
  updates.reserve(story.paragraphs.size());
  for (const StoryParagraph& paragraph : story.paragraphs) {
    ParagraphUpdate update;
    // For story "S", the id "para:S:3" gives source index 3. An id with another prefix leaves the
    // index unset, so that paragraph can never be reused.
    if (std::string_view(paragraph.id).starts_with(prefix)) {
      update.source_index = pptx::write::parse_decimal(std::string_view(paragraph.id).substr(prefix.size()));
    }
    // Stays true when there is no baseline or the baseline lacks this id, since there is nothing
    // to compare with.
    update.properties_changed = true;
    if (baseline != nullptr) {
      if (const auto found = baseline_paragraphs.find(paragraph.id); found != baseline_paragraphs.end()) {
        const StoryParagraph& source = *found->second;
        // Equality is not enough: without an index there is no source paragraph to point at, and
        // the text is written out again.
        if (update.source_index && story_paragraph_eq(paragraph, source)) {
          ParagraphUpdate reuse;  // the source paragraph as it stands
          reuse.source_index = update.source_index;
          updates.push_back(std::move(reuse));
          continue;
        }
        update.properties_changed = !same_properties(paragraph, source);
      }
    }
    // Parsed after the reuse check, so a bullet text is read only for a paragraph that is really
    // written, and a malformed one then fails the whole story.
    if (paragraph.bullet_json) {
      auto bullet = pptx::read_bullet_json(*paragraph.bullet_json);
      if (!bullet) return EditError::with_text(EditErrorKind::JsonBoundary, bullet.error().text());
      update.bullet = std::move(*bullet);
    }
    update.alignment = paragraph.alignment;
    update.level = paragraph.level;
    update.content_changed = true;
    update.runs.reserve(paragraph.runs.size());
    for (const StoryRun& run : paragraph.runs) update.runs.push_back(run_update(run));
    updates.push_back(std::move(update));
  }
  return updates;
}

}  // namespace vmq::edit
