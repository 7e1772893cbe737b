// Placeholders for what the structured content does not represent: the
// object of a picture or a non-table graphic frame, and the elements of a
// source shape tree the deck model does not keep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "edit/structured/walk/shape_export.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

inline constexpr std::string_view kOleObjectUri = "http://schemas.openxmlformats.org/presentationml/2006/ole";

// The object with its relationships resolved through the slide part's.
ExportObject build_export_object(const pptx::PptxPackage& package, const std::string& shape_id, ExportObjectKind kind,
                                 std::string element, std::optional<std::string> uri,
                                 std::vector<std::string> relationship_ids,
                                 const std::optional<std::string>& slide_part_path);

// Sets the object in place of the shape's counted null and pushes its
// diagnostic; a stop when it does not fit.
void attach_export_object(ExportWalkState& state, ExportShape& shape, ExportObject object, DiagnosticCode code,
                          DiagnosticSeverity severity, std::string message);

void export_picture_object(ExportWalkState& state, ExportShape& shape, const pptx::ShapeRecord& record,
                           const pptx::ShapeNode* node, const pptx::ShapeSourceEntry* entry,
                           const SlideSourceContext& slide);

// A frame whose stored data is not a table (or is missing).
EditStatus export_frame_object(ExportWalkState& state, ExportShape& shape, const pptx::ShapeRecord& record,
                               const ExportFramePayload& payload, const pptx::ShapeSourceEntry* entry,
                               const SlideSourceContext& slide);

// An element of the source shape tree as an `unknown` shape; `number`
// counts the level's unrepresented elements.
void export_unrepresented_element(ExportWalkState& state, std::vector<ExportShape>& out, uint64_t& number,
                                  const pptx::ForeignElementEntry& element, const SlideSourceContext& slide,
                                  const ShapeLevelContext& level);

}  // namespace vmq::edit
