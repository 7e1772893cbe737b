#include "edit/stories/story_writer.h"

#include <algorithm>
#include <charconv>

#include "edit/stories/run_style.h"
#include "edit/stories/story_format.h"
#include "pptx/model/theme/theme_views.h"
#include "pptx/model/text/bullet_json.h"

namespace vmq::edit {
namespace {

crdt::Any optional_number(const std::optional<double>& value) {
  return value ? crdt::Any::number(*value) : crdt::Any::null();
}

crdt::Any optional_string(const std::optional<std::string>& value) {
  return value ? crdt::Any::string(*value) : crdt::Any::null();
}

crdt::Any optional_bool(const std::optional<bool>& value) {
  return value ? crdt::Any::boolean(*value) : crdt::Any::null();
}

// One attribute per format operation, in the stored order; a null clears
// whatever the characters inherited from the text before them. Every
// operation runs, nulls included: replicas opened from the same bytes share
// these items, so they must come out the same item for item.
void apply_style(crdt::TextRef story, crdt::Transaction& txn, uint64_t offset, uint64_t length,
                 const TextStyle& style) {
  std::pair<std::string_view, crdt::Any> attributes[] = {
      {kAttrBold, optional_bool(style.bold)},
      {kAttrItalic, optional_bool(style.italic)},
      {kAttrFontSize, optional_number(style.font_size_pt)},
      {kAttrColor, optional_string(style.color)},
      {kAttrFontFamily, optional_string(style.font_family)},
      {kAttrUnderline, optional_string(style.underline)},
      {kAttrSpacing, optional_number(style.spacing_pt)},
      {kAttrBaseline, optional_number(style.baseline_pct)},
      {kAttrCaps, style.caps ? crdt::Any::string(std::string(caps_name(*style.caps))) : crdt::Any::null()},
  };
  for (auto& [key, value] : attributes) story.format(txn, offset, length, key, std::move(value));
}

crdt::TextRef new_story(crdt::MapRef stories, crdt::Transaction& txn, std::string_view story_id) {
  return stories.set_text(txn, story_id);
}

// insert_paragraph_mark with the texts handed over, not copied.
void append_paragraph_mark(crdt::TextRef story, crdt::Transaction& txn, std::string paragraph_id,
                           const std::optional<std::string>& alignment, uint32_t level,
                           std::optional<std::string> bullet_json) {
  // The mark carries no run formatting at all.
  const crdt::Attrs no_attributes;
  crdt::MapRef mark = story.insert_embed_map(txn, story.length(), &no_attributes);
  mark.set(txn, kMarkKind, crdt::Any::string(std::string(kPilcrow)));
  mark.set(txn, kMarkParaId, crdt::Any::string(std::move(paragraph_id)));
  mark.set(txn, kMarkLevel, crdt::Any::number(static_cast<double>(level)));
  if (alignment) mark.set(txn, kMarkAlignment, crdt::Any::string(*alignment));
  if (bullet_json) mark.set(txn, kMarkBulletJson, crdt::Any::string(std::move(*bullet_json)));
}

}  // namespace

std::string story_paragraph_id(std::string_view story_id, uint64_t position) {
  // Sized once: every paragraph of every story at open gets one.
  char digits[20];
  const auto written = std::to_chars(digits, digits + sizeof digits, position);
  const std::string_view number(digits, static_cast<size_t>(written.ptr - digits));
  constexpr std::string_view kPrefix = "para:";
  std::string id;
  id.reserve(kPrefix.size() + story_id.size() + 1 + number.size());
  id += kPrefix;
  id += story_id;
  id += ':';
  id += number;
  return id;
}

void insert_styled_run(crdt::TextRef story, crdt::Transaction& txn, uint32_t offset, std::string_view text,
                       const TextStyle& style) {
  // The stored length tells the inserted units exactly, also for text the
  // document had to repair (invalid UTF-8 becomes U+FFFD).
  const uint64_t before = story.length();
  // An offset past the end is outside the contract; clamping it keeps the
  // formatting on the inserted characters instead of padding the story.
  const uint64_t at = std::min<uint64_t>(offset, before);
  story.insert(txn, at, text);
  const uint64_t units = story.length() - before;
  apply_style(story, txn, at, units, style);
}

void insert_paragraph_mark(crdt::TextRef story, crdt::Transaction& txn, std::string_view paragraph_id,
                           const std::optional<std::string>& alignment, uint32_t level,
                           const std::optional<std::string>& bullet_json) {
  append_paragraph_mark(story, txn, std::string(paragraph_id), alignment, level, bullet_json);
}

EditStatus write_story(crdt::MapRef stories, crdt::Transaction& txn, std::string_view story_id,
                       const std::vector<pptx::TextParagraph>& paragraphs, const pptx::Theme& theme) {
  return write_story(stories, txn, story_id, paragraphs, pptx::theme_colors_view(theme));
}

EditStatus write_story(crdt::MapRef stories, crdt::Transaction& txn, std::string_view story_id,
                       const std::vector<pptx::TextParagraph>& paragraphs, const drawingml::ThemeColorsView& colors) {
  crdt::TextRef story = new_story(stories, txn, story_id);
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const pptx::TextParagraph& paragraph = paragraphs[i];
    for (const pptx::TextRun& run : paragraph.runs) {
      if (run.text.empty()) continue;
      insert_styled_run(story, txn, static_cast<uint32_t>(story.length()), run.text,
                        text_style_of_run(run.properties, colors));
    }
    std::optional<std::string> bullet_json;
    if (paragraph.properties.bullet) {
      bullet_json.emplace();
      bullet_json->reserve(128);
      pptx::write_bullet(*paragraph.properties.bullet, *bullet_json);
    }
    append_paragraph_mark(story, txn, story_paragraph_id(story_id, i), paragraph.properties.alignment,
                          paragraph.properties.level, std::move(bullet_json));
  }
  if (paragraphs.empty()) append_paragraph_mark(story, txn, story_paragraph_id(story_id, 0), std::nullopt, 0, std::nullopt);
  return std::nullopt;
}

void create_one_paragraph_story(crdt::MapRef stories, crdt::Transaction& txn, std::string_view story_id,
                                std::string_view paragraph_id, std::string_view text, const TextStyle& style) {
  crdt::TextRef story = new_story(stories, txn, story_id);
  if (!text.empty()) insert_styled_run(story, txn, 0, text, style);
  insert_paragraph_mark(story, txn, paragraph_id, std::nullopt, 0, std::nullopt);
}

}  // namespace vmq::edit
