/*
 * Nests the text views into JSON: the story writer calls the paragraph writer, which calls the run
 * writer, which leaves the style to the TextStyle codec. Each step returns false once the writer
 * refuses a piece, and the && chains and early returns pass that up without writing more. The
 * budgeted entry points build a writer over the caller's sink and turn the outcome into an
 * optional error, while story_view_json collects the text in a string.
 */
#include "pptx/model/views/text_style_json.h"
#include "pptx/model/views/readout_views_json.h"
#include "pptx/model/views/view_writing.h"

namespace vmq::pptx {

using views_detail::budget_result;
using views_detail::write_optional_string;

bool write_text_style(json::Writer& w, const TextStyle& style) { return json::Codec<TextStyle>::write(w, style); }

// The order of the && chain is the order of the keys in the output, so moving a term changes the
// JSON.
bool write_run_view(json::Writer& w, const RunView& view) {
  return w.begin_object() && w.plain_key("text") && w.string(view.text) && w.plain_key("style") &&
         write_text_style(w, view.style) && w.end_object();
}

// Writes a key with its array, not a whole value, so an object must already be open. No runs gives
// an empty array, not null or a missing key.
bool write_runs_field(json::Writer& w, const std::vector<RunView>& runs) {
  if (!w.plain_key("runs") || !w.begin_array()) return false;
  for (const RunView& run : runs) {
    if (!write_run_view(w, run)) return false;
  }
  return w.end_array();
}

bool write_paragraph_view(json::Writer& w, const ParagraphView& view) {
  // An unset alignment or bullet keeps its key with null. The bullet goes out as a JSON string
  // holding the stored text, not as a nested object.
  return w.begin_object() && w.plain_key("id") && w.string(view.id) &&
         write_optional_string(w, "alignment", view.alignment) && w.plain_key("level") && w.u64(view.level) &&
         write_optional_string(w, "bulletJson", view.bullet_json) && write_runs_field(w, view.runs) &&
         w.end_object();
}

bool write_story_view(json::Writer& w, const StoryView& view) {
  if (!w.begin_object() || !w.plain_key("id") || !w.string(view.id) || !w.plain_key("length") || !w.u64(view.length) ||
      !w.plain_key("paragraphs") || !w.begin_array()) {
    return false;
  }
  for (const ParagraphView& paragraph : view.paragraphs) {
    if (!write_paragraph_view(w, paragraph)) return false;
  }
  return w.end_array() && w.end_object();
}

bool write_text_stories_field(json::Writer& w, const std::vector<StoryView>& stories) {
  if (!w.plain_key("textStories") || !w.begin_array()) return false;
  for (const StoryView& story : stories) {
    if (!write_story_view(w, story)) return false;
  }
  return w.end_array();
}

std::optional<json::Error> write_story_view_budgeted(json::BudgetedWriter& sink, const StoryView& view) {
  json::Writer w(sink);
  // The write must finish before its bool reaches budget_result, which also asks the writer
  // whether it is still ok. Either one failing gives kOverBudget.
  return budget_result(w, write_story_view(w, view));
}

std::optional<json::Error> write_paragraph_view_budgeted(json::BudgetedWriter& sink, const ParagraphView& view) {
  json::Writer w(sink);
  return budget_result(w, write_paragraph_view(w, view));
}

std::optional<json::Error> write_run_view_budgeted(json::BudgetedWriter& sink, const RunView& view) {
  json::Writer w(sink);
  return budget_result(w, write_run_view(w, view));
}

std::string story_view_json(const StoryView& view) {
  std::string out;
  json::Writer w(out);
  write_story_view(w, view);
  return out;
}

}  // namespace vmq::pptx
