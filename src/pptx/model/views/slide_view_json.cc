#include <string>

#include "pptx/model/views/readout_views_json.h"
#include "pptx/model/views/view_writing.h"

namespace vmq::pptx {

using views_detail::write_optional_string;

bool write_slide_view(json::Writer& w, const SlideRecord& slide) {
  if (!w.begin_object() || !w.plain_key("id") || !w.string(slide.id) ||
      !write_optional_string(w, "sourcePartPath", slide.sourcePartPath) ||
      !write_optional_string(w, "layoutPartPath", slide.layoutPartPath) ||
      !write_optional_string(w, "name", slide.name)) {
    return false;
  }
  if (!slide.notes.empty() && !(w.plain_key("notes") && w.string(slide.notes))) return false;
  return write_shape_views_field(w, "shapes", slide.shapes) && w.end_object();
}

bool write_slide_view_key_order(json::Writer& w, const SlideRecord& slide) {
  if (!w.begin_object() || !w.plain_key("id") || !w.string(slide.id) ||
      !write_optional_string(w, "layoutPartPath", slide.layoutPartPath) ||
      !write_optional_string(w, "name", slide.name)) {
    return false;
  }
  if (!slide.notes.empty() && !(w.plain_key("notes") && w.string(slide.notes))) return false;
  return write_shape_views_field_key_order(w, "shapes", slide.shapes) &&
         write_optional_string(w, "sourcePartPath", slide.sourcePartPath) && w.end_object();
}

bool write_comment_view(json::Writer& w, const CommentRow& c) {
  return w.begin_object() && w.plain_key("id") && w.string(c.id) && w.plain_key("slideId") && w.string(c.slideId) &&
         w.plain_key("author") && w.string(c.author) && w.plain_key("initials") && w.string(c.initials) &&
         w.plain_key("text") && w.string(c.text) && write_optional_string(w, "created", c.created) &&
         w.plain_key("xEmu") && w.i64(c.xEmu) && w.plain_key("yEmu") && w.i64(c.yEmu) &&
         write_optional_string(w, "parentId", c.parentId) && w.plain_key("resolved") && w.boolean(c.resolved) &&
         w.end_object();
}

namespace {

// Runs one writer into `out`, staged (the text lands when the writer ends).
template <typename R, typename Write>
void append_view(std::string& out, const R& record, Write write) {
  json::Writer w(out, json::Writer::Staged{});
  write(w, record);
}

}  // namespace

void write_slide_view_json(const SlideRecord& slide, std::string& out) { append_view(out, slide, write_slide_view); }
void write_shape_view_json(const ShapeRecord& shape, std::string& out) { append_view(out, shape, write_shape_view); }
void write_story_view_json(const StoryView& story, std::string& out) { append_view(out, story, write_story_view); }
void write_paragraph_view_json(const ParagraphView& paragraph, std::string& out) {
  append_view(out, paragraph, write_paragraph_view);
}
void write_run_view_json(const RunView& run, std::string& out) { append_view(out, run, write_run_view); }
void write_comment_view_json(const CommentRow& comment, std::string& out) {
  append_view(out, comment, write_comment_view);
}

}  // namespace vmq::pptx
