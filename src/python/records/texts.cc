#include "python/records/texts.h"

namespace vmq::python {

namespace {

void join_non_empty(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty()) out += '\n';
  out += part;
}

}  // namespace

const char* shape_kind_name(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::kShape: return "shape";
    case ShapeKind::kPicture: return "picture";
    case ShapeKind::kGraphicFrame: return "graphicFrame";
    case ShapeKind::kGroup: return "group";
  }
  return "shape";
}

void compose_texts(ParagraphRecord& paragraph) {
  paragraph.text.clear();
  for (const TextRunRecord& run : paragraph.runs) paragraph.text += run.text;
}

void compose_texts(StoryRecord& story) {
  story.text.clear();
  for (std::size_t i = 0; i < story.paragraphs.size(); ++i) {
    compose_texts(story.paragraphs[i]);
    if (i > 0) story.text += '\n';
    story.text += story.paragraphs[i].text;
  }
}

// Recursion follows group nesting, which the package reader bounds by its
// XML depth limit.
void compose_texts(ShapeRecord& shape) {
  shape.text.clear();
  for (StoryRecord& story : shape.stories) {
    compose_texts(story);
    join_non_empty(shape.text, story.text);
  }
  for (ShapeRecord& child : shape.children) {
    compose_texts(child);
    join_non_empty(shape.text, child.text);
  }
}

void compose_texts(SlideRecord& slide) {
  slide.text.clear();
  for (ShapeRecord& shape : slide.shapes) {
    compose_texts(shape);
    join_non_empty(slide.text, shape.text);
  }
}

}  // namespace vmq::python
