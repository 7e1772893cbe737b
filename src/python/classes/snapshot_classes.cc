// The snapshot record classes: Deck, Slide, Shape, Story, Paragraph, TextRun,
// Rect, Stroke and Comment.
#include "python/classes/record_spec.h"

namespace vmq::python {

namespace {

std::uint64_t deck_length(const DeckRecord& deck) { return deck.slides.size(); }
std::uint64_t slide_length(const SlideRecord& slide) { return slide.shapes.size(); }

// --- Deck
PyGetSetDef deck_members[] = {
    VMQ_MEMBER(DeckRecord, width_emu),
    VMQ_MEMBER(DeckRecord, height_emu),
    VMQ_MEMBER(DeckRecord, slides),
    VMQ_GETSET_END,
};
PyType_Slot deck_slots[] = {
    VMQ_RECORD_SLOTS(DeckRecord, deck_members),
    {Py_tp_doc, const_cast<char*>("The whole deck as plain data, as of one moment.")},
    {Py_mp_length, reinterpret_cast<void*>(&record_length<DeckRecord, deck_length>)},
    VMQ_SLOTS_END,
};
PyType_Spec deck_spec = VMQ_RECORD_TYPE_SPEC(DeckRecord, "Deck", deck_slots);

// --- Slide
PyGetSetDef slide_members[] = {
    VMQ_MEMBER(SlideRecord, id),     VMQ_MEMBER(SlideRecord, index),
    VMQ_MEMBER(SlideRecord, name),   VMQ_MEMBER(SlideRecord, layout),
    VMQ_MEMBER(SlideRecord, part_path), VMQ_MEMBER(SlideRecord, shapes),
    VMQ_MEMBER(SlideRecord, text),   VMQ_GETSET_END,
};
PyType_Slot slide_slots[] = {
    VMQ_RECORD_SLOTS(SlideRecord, slide_members),
    {Py_mp_length, reinterpret_cast<void*>(&record_length<SlideRecord, slide_length>)},
    VMQ_SLOTS_END,
};
PyType_Spec slide_spec = VMQ_RECORD_TYPE_SPEC(SlideRecord, "Slide", slide_slots);

// --- Shape
PyGetSetDef shape_members[] = {
    VMQ_MEMBER(ShapeRecord, id),          VMQ_MEMBER(ShapeRecord, name),
    VMQ_MEMBER(ShapeRecord, kind),        VMQ_MEMBER(ShapeRecord, x),
    VMQ_MEMBER(ShapeRecord, y),           VMQ_MEMBER(ShapeRecord, width),
    VMQ_MEMBER(ShapeRecord, height),      VMQ_MEMBER(ShapeRecord, rotation),
    VMQ_MEMBER(ShapeRecord, flip_h),      VMQ_MEMBER(ShapeRecord, flip_v),
    VMQ_MEMBER(ShapeRecord, geometry),    VMQ_MEMBER(ShapeRecord, adjustments),
    VMQ_MEMBER(ShapeRecord, fill_color),  VMQ_MEMBER(ShapeRecord, outline_color),
    VMQ_MEMBER(ShapeRecord, placeholder), VMQ_MEMBER(ShapeRecord, media_path),
    VMQ_MEMBER(ShapeRecord, stories),     VMQ_MEMBER(ShapeRecord, children),
    VMQ_MEMBER(ShapeRecord, text),        VMQ_GETSET_END,
};
PyType_Slot shape_slots[] = {VMQ_RECORD_SLOTS(ShapeRecord, shape_members), VMQ_SLOTS_END};
PyType_Spec shape_spec = VMQ_RECORD_TYPE_SPEC(ShapeRecord, "Shape", shape_slots);

// --- Story
PyGetSetDef story_members[] = {
    VMQ_MEMBER(StoryRecord, id),         VMQ_MEMBER(StoryRecord, length),
    VMQ_MEMBER(StoryRecord, paragraphs), VMQ_MEMBER(StoryRecord, text),
    VMQ_GETSET_END,
};
PyType_Slot story_slots[] = {
    VMQ_RECORD_SLOTS(StoryRecord, story_members),
    {Py_tp_doc, const_cast<char*>(
                    "One editable text flow. Text offsets are UTF-16 code units, and every\n"
                    "paragraph ends with a pilcrow that occupies one of them.")},
    VMQ_SLOTS_END,
};
PyType_Spec story_spec = VMQ_RECORD_TYPE_SPEC(StoryRecord, "Story", story_slots);

// --- Paragraph
PyGetSetDef paragraph_members[] = {
    VMQ_MEMBER(ParagraphRecord, id),    VMQ_MEMBER(ParagraphRecord, alignment),
    VMQ_MEMBER(ParagraphRecord, level), VMQ_MEMBER(ParagraphRecord, runs),
    VMQ_MEMBER(ParagraphRecord, text),  VMQ_GETSET_END,
};
PyType_Slot paragraph_slots[] = {VMQ_RECORD_SLOTS(ParagraphRecord, paragraph_members),
                                 VMQ_SLOTS_END};
PyType_Spec paragraph_spec = VMQ_RECORD_TYPE_SPEC(ParagraphRecord, "Paragraph", paragraph_slots);

// --- TextRun
PyGetSetDef text_run_members[] = {
    VMQ_MEMBER(TextRunRecord, text),        VMQ_MEMBER(TextRunRecord, bold),
    VMQ_MEMBER(TextRunRecord, italic),      VMQ_MEMBER(TextRunRecord, font_size),
    VMQ_MEMBER(TextRunRecord, color),       VMQ_MEMBER(TextRunRecord, font_family),
    VMQ_MEMBER(TextRunRecord, underline),   VMQ_GETSET_END,
};
PyType_Slot text_run_slots[] = {
    VMQ_RECORD_SLOTS(TextRunRecord, text_run_members),
    {Py_tp_doc, const_cast<char*>("One styled run of text inside a paragraph.")},
    VMQ_SLOTS_END,
};
PyType_Spec text_run_spec = VMQ_RECORD_TYPE_SPEC(TextRunRecord, "TextRun", text_run_slots);

// --- Rect
PyGetSetDef rect_members[] = {
    VMQ_MEMBER(RectValue, x),     VMQ_MEMBER(RectValue, y),
    VMQ_MEMBER(RectValue, width), VMQ_MEMBER(RectValue, height),
    VMQ_GETSET_END,
};
PyType_Slot rect_slots[] = {
    VMQ_RECORD_SLOTS(RectValue, rect_members),
    {Py_tp_doc, const_cast<char*>("A shape's box in English Metric Units.")},
    VMQ_SLOTS_END,
};
PyType_Spec rect_spec = VMQ_RECORD_TYPE_SPEC(RectValue, "Rect", rect_slots);

// --- Stroke
PyGetSetDef stroke_members[] = {
    VMQ_MEMBER(StrokeValue, color),
    VMQ_MEMBER(StrokeValue, width_pt),
    VMQ_GETSET_END,
};
PyType_Slot stroke_slots[] = {VMQ_RECORD_SLOTS(StrokeValue, stroke_members), VMQ_SLOTS_END};
PyType_Spec stroke_spec = VMQ_RECORD_TYPE_SPEC(StrokeValue, "Stroke", stroke_slots);

// --- Comment
PyGetSetDef comment_members[] = {
    VMQ_MEMBER(CommentRecord, id),        VMQ_MEMBER(CommentRecord, slide_id),
    VMQ_MEMBER(CommentRecord, author),    VMQ_MEMBER(CommentRecord, initials),
    VMQ_MEMBER(CommentRecord, text),      VMQ_MEMBER(CommentRecord, created),
    VMQ_MEMBER(CommentRecord, x),         VMQ_MEMBER(CommentRecord, y),
    VMQ_MEMBER(CommentRecord, parent_id), VMQ_MEMBER(CommentRecord, resolved),
    VMQ_GETSET_END,
};
PyType_Slot comment_slots[] = {VMQ_RECORD_SLOTS(CommentRecord, comment_members), VMQ_SLOTS_END};
PyType_Spec comment_spec = VMQ_RECORD_TYPE_SPEC(CommentRecord, "Comment", comment_slots);

}  // namespace

const PyType_Spec* snapshot_class_spec(ClassId id) {
  switch (id) {
    case ClassId::kDeck: return &deck_spec;
    case ClassId::kSlide: return &slide_spec;
    case ClassId::kShape: return &shape_spec;
    case ClassId::kStory: return &story_spec;
    case ClassId::kParagraph: return &paragraph_spec;
    case ClassId::kTextRun: return &text_run_spec;
    case ClassId::kRect: return &rect_spec;
    case ClassId::kStroke: return &stroke_spec;
    case ClassId::kComment: return &comment_spec;
    default: return nullptr;
  }
}

}  // namespace vmq::python
