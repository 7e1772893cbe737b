// The fixed representations of the record classes, e.g.
// Shape(id="s1:shape:0", kind="shape", name="Title 1").
#pragma once

#include <string>

#include "python/records/edits.h"
#include "python/records/outputs.h"
#include "python/records/snapshot.h"

namespace vmq::python {

std::string repr_text(const DeckRecord& deck);
std::string repr_text(const SlideRecord& slide);
std::string repr_text(const ShapeRecord& shape);
std::string repr_text(const StoryRecord& story);
std::string repr_text(const ParagraphRecord& paragraph);
std::string repr_text(const TextRunRecord& run);
std::string repr_text(const RectValue& rect);
std::string repr_text(const StrokeValue& stroke);
std::string repr_text(const CommentRecord& comment);
std::string repr_text(const MediaRecord& media);
std::string repr_text(const PngRecord& png);
std::string repr_text(const DisplayListRecord& display_list);
std::string repr_text(const SlideEditRecord& edit);
std::string repr_text(const ShapeEditRecord& edit);
std::string repr_text(const TransformEditRecord& edit);
std::string repr_text(const FillEditRecord& edit);
std::string repr_text(const StrokeEditRecord& edit);
std::string repr_text(const AdjustEditRecord& edit);
std::string repr_text(const TextEditRecord& edit);
std::string repr_text(const CommentEditRecord& edit);

}  // namespace vmq::python
