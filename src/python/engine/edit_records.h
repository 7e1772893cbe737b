// The binding's edit result records from the engine's.
#pragma once

#include "edit/ops/edit_records.h"
#include "python/records/edits.h"

namespace vmq::python {

// These functions take their argument by value: pass an rvalue to hand the engine's strings over
// without a copy, or an lvalue to keep the original intact.
TextEditRecord text_edit_record(edit::TextEdit edit);
TransformEditRecord transform_edit_record(edit::TransformEdit edit);
FillEditRecord fill_edit_record(edit::FillEdit edit);
StrokeEditRecord stroke_edit_record(edit::StrokeEdit edit);
AdjustEditRecord adjust_edit_record(edit::AdjustEdit edit);
ShapeEditRecord shape_edit_record(edit::ShapeEdit edit);
SlideEditRecord slide_edit_record(edit::SlideEdit edit);

}  // namespace vmq::python
