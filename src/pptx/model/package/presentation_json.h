// JSON forms of the presentation record with its slide references and of
// diagram drawings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/package/slide_parts.h"

VMQ_JSON_DECLARE(vmq::pptx::SlideReference)
VMQ_JSON_DECLARE(vmq::pptx::Presentation)
VMQ_JSON_DECLARE(vmq::pptx::DiagramDrawing)

namespace vmq::pptx {

void write_presentation(const Presentation& presentation, std::string& out);
void write_slide_reference(const SlideReference& reference, std::string& out);
void write_diagram_drawing(const DiagramDrawing& drawing, std::string& out);

json::Result<Presentation> read_presentation_json_bytes(std::string_view bytes);
json::Result<SlideReference> read_slide_reference_json_bytes(std::string_view bytes);
json::Result<std::vector<DiagramDrawing>> read_diagram_drawings_json_bytes(std::string_view bytes);

}  // namespace vmq::pptx
