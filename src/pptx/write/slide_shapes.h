// The element writers of a slide's shape tree: patching the shapes of a
// source container by the save plan's shape patches, and building the
// element of a new shape. The slide-part writer calls them with one context
// per slide part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawingml/theme_defaults/default_scheme.h"
#include "opc/package_error.h"
#include "pptx/write/namespace_prefixes.h"
#include "pptx/write/save_plan.h"
#include "pptx/write/save_state.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::write {

// The next free "cNvPr" id of a slide part; none once the ids are used up.
struct ShapeIdAllocator {
  std::optional<uint32_t> next;
};

struct SlideWriteContext {
  SaveState& state;
  std::string_view part_path;
  NamespacePrefixes prefixes;
  ShapeIdAllocator& ids;
  bool with_connectors = false;  // connector elements count as shapes
  // The slide's colours, for telling whether rewritten text changed colour;
  // null for a new slide.
  const drawingml::ThemeColorsView* theme = nullptr;
};

// Rebuilds the children of a shape container ("spTree" or "grpSp") so that
// it holds the shapes of `patches` in their order: kept, patched or new.
// Failures are write errors of the slide part.
PackageStatus patch_shape_element(XmlElement& container, const std::vector<ShapePatch>& patches,
                                  SlideWriteContext& slide);

// The element of a new shape or picture. It may store parts of its own
// (media, content-type defaults, the slide's relationships) in the overlay.
opc::PackageResult<XmlElement> build_shape_element(const NewShapeSpec& spec, SlideWriteContext& slide);

// Stores image bytes as a new media part of the slide (its content type
// registered) and returns the id of the slide's new relationship to it.
opc::PackageResult<std::string> store_picture_media(const std::string& content_type, const opc::SharedBytes& bytes,
                                                    SlideWriteContext& slide);

}  // namespace vmq::pptx::write
