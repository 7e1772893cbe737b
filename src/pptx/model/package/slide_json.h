// JSON forms of slides, slide layouts and slide masters. The background
// keys ("background", "backgroundPicture", "backgroundReference") stand in
// the part's own object; colour maps keep first-insertion order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/package/slide_parts.h"

VMQ_JSON_DECLARE(vmq::pptx::Slide)
VMQ_JSON_DECLARE(vmq::pptx::SlideLayout)
VMQ_JSON_DECLARE(vmq::pptx::SlideMaster)

namespace vmq::pptx {

void write_slide(const Slide& slide, std::string& out);
void write_slide_layout(const SlideLayout& layout, std::string& out);
void write_slide_master(const SlideMaster& master, std::string& out);

json::Result<std::vector<Slide>> read_slides_json_bytes(std::string_view bytes);
json::Result<std::vector<SlideLayout>> read_slide_layouts_json_bytes(std::string_view bytes);
json::Result<std::vector<SlideMaster>> read_slide_masters_json_bytes(std::string_view bytes);

}  // namespace vmq::pptx
