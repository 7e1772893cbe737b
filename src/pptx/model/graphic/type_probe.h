// Reads only the "type" of a stored graphic-frame payload, so a table can
// be streamed from the same text without decoding it first.
#pragma once

#include <string>
#include <string_view>

#include "json/error.h"

namespace vmq::pptx {

struct GraphicFrameTag {
  std::string type;  // unchanged; not compared with the known kinds
  bool operator==(const GraphicFrameTag&) const = default;
};

// The whole text must be one well-formed value (other members are scanned).
json::Result<GraphicFrameTag> probe_graphic_frame_type(std::string_view text);

}  // namespace vmq::pptx
