// The view a story written from package paragraphs reads back as, built
// without a document: the save path compares it with the live story to tell
// whether the text was edited.
#include <cmath>
#include <utility>

#include "edit/stories/run_style.h"
#include "edit/stories/stored_text.h"
#include "edit/stories/story_reader.h"
#include "pptx/model/theme/theme_views.h"
#include "edit/stories/story_writer.h"
#include "pptx/model/text/bullet_json.h"

namespace vmq::edit {
namespace {

// Equal as stored attributes: the document compares numbers as floats but
// holds NaN equal to NaN, so two NaN-sized neighbours share one string.
bool same_stored_number(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return *a == *b || (std::isnan(*a) && std::isnan(*b));
}

bool same_written_style(const TextStyle& a, const TextStyle& b) {
  return same_stored_number(a.font_size_pt, b.font_size_pt) && same_stored_number(a.spacing_pt, b.spacing_pt) &&
         same_stored_number(a.baseline_pct, b.baseline_pct) && a.color == b.color && a.font_family == b.font_family &&
         a.underline == b.underline && a.italic == b.italic && a.bold == b.bold && a.caps == b.caps;
}

void keep_finite(std::optional<double>& value) {
  if (value && !std::isfinite(*value)) value.reset();
}

}  // namespace

EditResult<StoryView> story_view_of_paragraphs(std::string_view story_id,
                                               const std::vector<pptx::TextParagraph>& paragraphs,
                                               const pptx::Theme& theme) {
  return story_view_of_paragraphs(story_id, paragraphs, pptx::theme_colors_view(theme));
}

EditResult<StoryView> story_view_of_paragraphs(std::string_view story_id,
                                               const std::vector<pptx::TextParagraph>& paragraphs,
                                               const drawingml::ThemeColorsView& colors) {
  StoryView view;
  view.id = std::string(story_id);
  if (paragraphs.empty()) {
    StoryParagraph empty;
    empty.id = story_paragraph_id(story_id, 0);
    view.paragraphs.push_back(std::move(empty));
    view.length = 1;
    return view;
  }
  uint64_t length = 0;
  view.paragraphs.reserve(paragraphs.size());
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const pptx::TextParagraph& source = paragraphs[i];
    StoryParagraph paragraph;
    // The last run's style as written, before non-finite numbers are dropped.
    std::optional<TextStyle> last_written;
    // At most one run per source run; a single one needs no reservation.
    if (source.runs.size() > 1) paragraph.runs.reserve(source.runs.size());
    for (const pptx::TextRun& run : source.runs) {
      if (run.text.empty()) continue;
      TextStyle style = text_style_of_run(run.properties, colors);
      // The text as the document stores and returns it: invalid UTF-8 is
      // repaired on the way in, so the view repairs it the same way.
      StoredText stored = stored_text(run.text);
      std::string text = std::move(stored.text);
      length += stored.units;
      // Neighbours written with equal formatting share one delta string, so
      // they are one run. The written values decide, not the finite ones the
      // view keeps.
      if (last_written && same_written_style(*last_written, style)) {
        paragraph.runs.back().text += text;
        continue;
      }
      last_written = style;
      keep_finite(style.font_size_pt);
      keep_finite(style.spacing_pt);
      keep_finite(style.baseline_pct);
      paragraph.runs.push_back(StoryRun{std::move(text), std::move(style)});
    }
    if (source.properties.bullet) {
      std::string bullet_json;
      bullet_json.reserve(128);
      pptx::write_bullet(*source.properties.bullet, bullet_json);
      paragraph.bullet_json = std::move(bullet_json);
    }
    paragraph.id = story_paragraph_id(story_id, i);
    paragraph.alignment = source.properties.alignment;
    paragraph.level = source.properties.level;
    length += 1;
    view.paragraphs.push_back(std::move(paragraph));
  }
  view.length = static_cast<uint32_t>(length);
  return view;
}

}  // namespace vmq::edit
