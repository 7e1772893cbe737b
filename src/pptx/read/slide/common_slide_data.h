// The common slide data ("cSld") of slides, layouts and masters: name,
// background in its three model forms, and the shape tree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/style_reference.h"
#include "opc/package_error.h"
#include "pptx/model/picture/picture_fill.h"
#include "pptx/model/tree/shape_node.h"
#include "pptx/read/relationship.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

struct CommonSlideData {
  std::optional<std::string> name;
  std::optional<drawingml::ShapeFill> background;
  std::optional<PictureFill> background_picture;
  std::optional<drawingml::StyleReference> background_reference;
  std::vector<ShapeNode> shapes;
  bool operator==(const CommonSlideData&) const = default;
};

// `root` is the part's root element ("sld", "sldLayout", "sldMaster").
opc::PackageResult<CommonSlideData> read_common_slide_data(const XmlElement& root, PartContext context);

}  // namespace vmq::pptx::read
