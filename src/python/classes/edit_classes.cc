// The edit result record classes: SlideEdit, ShapeEdit, TransformEdit,
// FillEdit, StrokeEdit, AdjustEdit, TextEdit and CommentEdit.
#include "python/classes/record_spec.h"

namespace vmq::python {

namespace {

// A range whose end lies before its start cannot come from the engine; it is
// treated as empty rather than wrapping around.
std::uint64_t text_edit_length(const TextEditRecord& edit) {
  return edit.end >= edit.start ? edit.end - edit.start : 0;
}

PyGetSetDef slide_edit_members[] = {
    VMQ_MEMBER(SlideEditRecord, slide_id),
    VMQ_MEMBER(SlideEditRecord, from_index),
    VMQ_MEMBER(SlideEditRecord, to_index),
    VMQ_GETSET_END,
};
PyType_Slot slide_edit_slots[] = {
    VMQ_RECORD_SLOTS(SlideEditRecord, slide_edit_members),
    {Py_tp_doc, const_cast<char*>(
                    "Where a slide moved. A missing index means the slide did not exist on that\n"
                    "side of the edit.")},
    VMQ_SLOTS_END,
};
PyType_Spec slide_edit_spec = VMQ_RECORD_TYPE_SPEC(SlideEditRecord, "SlideEdit", slide_edit_slots);

PyGetSetDef shape_edit_members[] = {
    VMQ_MEMBER(ShapeEditRecord, slide_id),
    VMQ_MEMBER(ShapeEditRecord, shape_id),
    VMQ_MEMBER(ShapeEditRecord, index),
    VMQ_GETSET_END,
};
PyType_Slot shape_edit_slots[] = {VMQ_RECORD_SLOTS(ShapeEditRecord, shape_edit_members),
                                  VMQ_SLOTS_END};
PyType_Spec shape_edit_spec = VMQ_RECORD_TYPE_SPEC(ShapeEditRecord, "ShapeEdit", shape_edit_slots);

PyGetSetDef transform_edit_members[] = {
    VMQ_MEMBER(TransformEditRecord, slide_id), VMQ_MEMBER(TransformEditRecord, shape_id),
    VMQ_MEMBER(TransformEditRecord, before),   VMQ_MEMBER(TransformEditRecord, after),
    VMQ_GETSET_END,
};
PyType_Slot transform_edit_slots[] = {
    VMQ_RECORD_SLOTS(TransformEditRecord, transform_edit_members), VMQ_SLOTS_END};
PyType_Spec transform_edit_spec =
    VMQ_RECORD_TYPE_SPEC(TransformEditRecord, "TransformEdit", transform_edit_slots);

PyGetSetDef fill_edit_members[] = {
    VMQ_MEMBER(FillEditRecord, slide_id), VMQ_MEMBER(FillEditRecord, shape_id),
    VMQ_MEMBER(FillEditRecord, before),   VMQ_MEMBER(FillEditRecord, after),
    VMQ_GETSET_END,
};
PyType_Slot fill_edit_slots[] = {VMQ_RECORD_SLOTS(FillEditRecord, fill_edit_members),
                                 VMQ_SLOTS_END};
PyType_Spec fill_edit_spec = VMQ_RECORD_TYPE_SPEC(FillEditRecord, "FillEdit", fill_edit_slots);

PyGetSetDef stroke_edit_members[] = {
    VMQ_MEMBER(StrokeEditRecord, slide_id), VMQ_MEMBER(StrokeEditRecord, shape_id),
    VMQ_MEMBER(StrokeEditRecord, before),   VMQ_MEMBER(StrokeEditRecord, after),
    VMQ_GETSET_END,
};
PyType_Slot stroke_edit_slots[] = {VMQ_RECORD_SLOTS(StrokeEditRecord, stroke_edit_members),
                                   VMQ_SLOTS_END};
PyType_Spec stroke_edit_spec =
    VMQ_RECORD_TYPE_SPEC(StrokeEditRecord, "StrokeEdit", stroke_edit_slots);

PyGetSetDef adjust_edit_members[] = {
    VMQ_MEMBER(AdjustEditRecord, slide_id), VMQ_MEMBER(AdjustEditRecord, shape_id),
    VMQ_MEMBER(AdjustEditRecord, before),   VMQ_MEMBER(AdjustEditRecord, after),
    VMQ_GETSET_END,
};
PyType_Slot adjust_edit_slots[] = {
    VMQ_RECORD_SLOTS(AdjustEditRecord, adjust_edit_members),
    {Py_tp_doc, const_cast<char*>("Adjustments the engine clamped into their guide's legal range.")},
    VMQ_SLOTS_END,
};
PyType_Spec adjust_edit_spec =
    VMQ_RECORD_TYPE_SPEC(AdjustEditRecord, "AdjustEdit", adjust_edit_slots);

PyGetSetDef text_edit_members[] = {
    VMQ_MEMBER(TextEditRecord, story_id), VMQ_MEMBER(TextEditRecord, start),
    VMQ_MEMBER(TextEditRecord, end),      VMQ_MEMBER(TextEditRecord, text),
    VMQ_GETSET_END,
};
PyType_Slot text_edit_slots[] = {
    VMQ_RECORD_SLOTS(TextEditRecord, text_edit_members),
    {Py_tp_doc, const_cast<char*>(
                    "The affected range, in UTF-16 code units, and the text that occupied it.")},
    {Py_mp_length, reinterpret_cast<void*>(&record_length<TextEditRecord, text_edit_length>)},
    VMQ_SLOTS_END,
};
PyType_Spec text_edit_spec = VMQ_RECORD_TYPE_SPEC(TextEditRecord, "TextEdit", text_edit_slots);

PyGetSetDef comment_edit_members[] = {
    VMQ_MEMBER(CommentEditRecord, comment_id), VMQ_MEMBER(CommentEditRecord, slide_id),
    VMQ_MEMBER(CommentEditRecord, parent_id),  VMQ_MEMBER(CommentEditRecord, resolved),
    VMQ_GETSET_END,
};
PyType_Slot comment_edit_slots[] = {VMQ_RECORD_SLOTS(CommentEditRecord, comment_edit_members),
                                    VMQ_SLOTS_END};
PyType_Spec comment_edit_spec =
    VMQ_RECORD_TYPE_SPEC(CommentEditRecord, "CommentEdit", comment_edit_slots);

}  // namespace

const PyType_Spec* edit_class_spec(ClassId id) {
  switch (id) {
    case ClassId::kSlideEdit: return &slide_edit_spec;
    case ClassId::kShapeEdit: return &shape_edit_spec;
    case ClassId::kTransformEdit: return &transform_edit_spec;
    case ClassId::kFillEdit: return &fill_edit_spec;
    case ClassId::kStrokeEdit: return &stroke_edit_spec;
    case ClassId::kAdjustEdit: return &adjust_edit_spec;
    case ClassId::kTextEdit: return &text_edit_spec;
    case ClassId::kCommentEdit: return &comment_edit_spec;
    default: return nullptr;
  }
}

}  // namespace vmq::python
