#include "python/format/record_reprs.h"

#include "python/format/floats.h"
#include "python/format/quoted.h"

namespace vmq::python {

namespace {

std::string num(std::int64_t value) { return std::to_string(value); }
std::string num(std::uint64_t value) { return std::to_string(value); }

std::string optional_quoted(const std::optional<std::string>& text) {
  return text ? quoted(*text) : "None";
}

std::string optional_index(const std::optional<std::uint32_t>& index) {
  return index ? std::to_string(*index) : "None";
}

std::string optional_stroke(const std::optional<StrokeValue>& stroke) {
  return stroke ? repr_text(*stroke) : "None";
}

const char* flag(bool value) { return value ? "true" : "false"; }

std::string guide_map(const GuideValues& values) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : values) {  // std::map: ascending byte order
    if (!first) out += ", ";
    first = false;
    append_quoted(out, name);
    out += ": ";
    out += debug_float(value);
  }
  return out + "}";
}

}  // namespace

std::string repr_text(const DeckRecord& deck) {
  return "Deck(width_emu=" + num(deck.width_emu) + ", height_emu=" + num(deck.height_emu) +
         ", slides=" + num(std::uint64_t{deck.slides.size()}) + ")";
}

std::string repr_text(const SlideRecord& slide) {
  return "Slide(index=" + num(slide.index) + ", id=" + quoted(slide.id) +
         ", shapes=" + num(std::uint64_t{slide.shapes.size()}) + ")";
}

std::string repr_text(const ShapeRecord& shape) {
  return "Shape(id=" + quoted(shape.id) + ", kind=" + quoted(shape_kind_name(shape.kind)) +
         ", name=" + quoted(shape.name) + ")";
}

std::string repr_text(const StoryRecord& story) {
  return "Story(id=" + quoted(story.id) + ", length=" + num(std::uint64_t{story.length}) + ")";
}

std::string repr_text(const ParagraphRecord& paragraph) {
  return "Paragraph(level=" + num(std::uint64_t{paragraph.level}) +
         ", text=" + quoted(paragraph.text) + ")";
}

std::string repr_text(const TextRunRecord& run) { return "TextRun(" + quoted(run.text) + ")"; }

std::string repr_text(const RectValue& rect) {
  return "Rect(x=" + num(rect.x) + ", y=" + num(rect.y) + ", width=" + num(rect.width) +
         ", height=" + num(rect.height) + ")";
}

std::string repr_text(const StrokeValue& stroke) {
  return "Stroke(color=" + optional_quoted(stroke.color) +
         ", width_pt=" + (stroke.width_pt ? display_float(*stroke.width_pt) : "None") + ")";
}

std::string repr_text(const CommentRecord& comment) {
  return "Comment(id=" + quoted(comment.id) + ", author=" + quoted(comment.author) +
         ", resolved=" + flag(comment.resolved) + ")";
}

std::string repr_text(const MediaRecord& media) {
  return "Media(path=" + quoted(media.path) + ", content_type=" + quoted(media.content_type) +
         ", bytes=" + num(std::uint64_t{media.bytes.size()}) + ")";
}

std::string repr_text(const PngRecord& png) {
  return "Png(width=" + num(std::uint64_t{png.width}) + ", height=" +
         num(std::uint64_t{png.height}) + ", bytes=" + num(std::uint64_t{png.bytes.size()}) + ")";
}

std::string repr_text(const DisplayListRecord& display_list) {
  return "DisplayList(width=" + display_float(display_list.width) +
         ", height=" + display_float(display_list.height) +
         ", primitives=" + num(display_list.primitive_count) + ")";
}

std::string repr_text(const SlideEditRecord& edit) {
  return "SlideEdit(slide_id=" + quoted(edit.slide_id) +
         ", from_index=" + optional_index(edit.from_index) +
         ", to_index=" + optional_index(edit.to_index) + ")";
}

std::string repr_text(const ShapeEditRecord& edit) {
  return "ShapeEdit(shape_id=" + quoted(edit.shape_id) +
         ", index=" + num(std::uint64_t{edit.index}) + ")";
}

std::string repr_text(const TransformEditRecord& edit) {
  return "TransformEdit(shape_id=" + quoted(edit.shape_id) + ", after=" + repr_text(edit.after) +
         ")";
}

std::string repr_text(const FillEditRecord& edit) {
  return "FillEdit(shape_id=" + quoted(edit.shape_id) + ", before=" +
         optional_quoted(edit.before) + ", after=" + optional_quoted(edit.after) + ")";
}

std::string repr_text(const StrokeEditRecord& edit) {
  return "StrokeEdit(shape_id=" + quoted(edit.shape_id) + ", before=" +
         optional_stroke(edit.before) + ", after=" + optional_stroke(edit.after) + ")";
}

std::string repr_text(const AdjustEditRecord& edit) {
  return "AdjustEdit(shape_id=" + quoted(edit.shape_id) + ", after=" + guide_map(edit.after) + ")";
}

std::string repr_text(const TextEditRecord& edit) {
  return "TextEdit(story_id=" + quoted(edit.story_id) + ", start=" +
         num(std::uint64_t{edit.start}) + ", end=" + num(std::uint64_t{edit.end}) + ")";
}

std::string repr_text(const CommentEditRecord& edit) {
  return "CommentEdit(comment_id=" + quoted(edit.comment_id) + ")";
}

}  // namespace vmq::python
