/*
 * Produces the XML of one slide part, either by patching the parsed source slide or by building a
 * new slide from nothing. Both paths set up a SlideWriteContext with the namespace prefixes and a
 * shape id allocator, leave the shapes to the shape writing code, and put the serialized result
 * into the overlay. The allocator must start above every id the slide already uses, and the
 * prefixes must be those its root declares, or the shapes written through the context would not
 * fit the document.
 */
#include "pptx/write/slide_parts.h"

#include <algorithm>
#include <limits>
#include <variant>

#include "pptx/model/theme/slide_colors.h"
#include "pptx/write/package_names.h"
#include "pptx/write/packaging_edits.h"
#include "pptx/write/part_names.h"
#include "pptx/write/slide_shapes.h"
#include "pptx/write/storable_text.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::write {

namespace {

// One more than the largest "cNvPr" id that reads as a number (1 when none
// does); none when the largest is the last 32-bit id.
ShapeIdAllocator next_shape_id(const XmlElement& root) {
  // With ids 1, 7 and "x" the next one is 8. A slide without readable ids starts at 2, as 1 is the
  // id the shape tree itself gets in a new slide.
  uint32_t largest = 1;
  for (const XmlElement* properties : find_descendants(root, "cNvPr")) {
    const XmlString* id = get_attribute(*properties, "id");
    const auto value = id == nullptr ? std::nullopt : parse_decimal(*id);
    // Ids that do not fit 32 bits are ignored and not clamped, since clamping would make the
    // allocator look exhausted.
    if (!value || *value > std::numeric_limits<uint32_t>::max()) continue;
    largest = std::max(largest, static_cast<uint32_t>(*value));
  }
  // Adding one here would wrap to 0, so the allocator is returned without a next id.
  if (largest == std::numeric_limits<uint32_t>::max()) return ShapeIdAllocator{};
  return ShapeIdAllocator{largest + 1};
}

XmlElement* shape_tree_of(XmlElement& root) {
  XmlElement* common = find_child_mut(root, "cSld");
  return common == nullptr ? nullptr : find_child_mut(*common, "spTree");
}

bool with_connectors(const PptxPackage& package) {
  return package.shape_elements == ShapeElementCounts::WithConnectors;
}

XmlElement element(std::string_view name) { return XmlElement(XmlString(name)); }

XmlElement zero_point(std::string_view name) { return with_attribute(with_attribute(element(name), "x", "0"), "y", "0"); }
XmlElement zero_size(std::string_view name) { return with_attribute(with_attribute(element(name), "cx", "0"), "cy", "0"); }

}  // namespace

// The patch works in place on the parsed tree, and nothing reaches the overlay until all shapes
// have succeeded. A failure therefore leaves the stored slide as it was.
PackageStatus write_updated_slide(SaveState& state, const UpdateSlide& slide) {
  const std::string& path = slide.source_part_path;
  const opc::PackagePart* source = state.overlay.source_part(path);
  if (source == nullptr) return opc::PackageError::missing_part(path);
  auto parsed = parse_xml_part(source->bytes.view(), path, state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return *error;
  XmlElement& root = std::get<XmlElement>(parsed);
  const XmlElement as_parsed = root;

  NamespacePrefixes prefixes;
  prefixes.drawing = namespace_prefix_for(root, kDrawingMlNamespace, "a");
  prefixes.presentation = namespace_prefix_for(root, kPresentationMlNamespace, "p");
  prefixes.relationships = namespace_prefix_for(root, kRelationshipsNamespace, "r");
  // Read before any shape is patched, so an id belonging to a shape that this update deletes is
  // not handed out again.
  ShapeIdAllocator ids = next_shape_id(root);
  XmlElement* tree = shape_tree_of(root);
  if (tree == nullptr) return opc::PackageError::write(path, "slide has no shape tree");
  const drawingml::ThemeColorsView colors = slide_colors(state.package, path, std::nullopt).view();
  SlideWriteContext context{state, path, std::move(prefixes), ids, with_connectors(state.package), &colors};
  if (auto failed = patch_shape_element(*tree, slide.shapes, context)) return failed;
  // A patch that changes nothing stores nothing, so the slide keeps its source bytes and is not
  // serialized anew.
  if (root == as_parsed) return std::nullopt;
  state.overlay.put_part(path, opc::SharedBytes(serialize_xml_document(root)));
  return std::nullopt;
}

PackageStatus write_new_slide(SaveState& state, const InsertSlide& slide, std::string_view part_path) {
  const std::vector<SlideLayout>& layouts = state.package.layouts;
  const SlideLayout* layout = nullptr;
  if (slide.layout_part_path) {
    for (const SlideLayout& candidate : layouts) {
      if (candidate.part_path == *slide.layout_part_path) {
        layout = &candidate;
        break;
      }
    }
  }
  // A layout path that matches no layout falls back to the first one, just like a missing path. A
  // package without layouts gives a slide without this relationship.
  if (layout == nullptr && !layouts.empty()) layout = &layouts.front();
  if (layout != nullptr) {
    XmlElement relationships = new_relationships_root();
    // The part is new and has no relationships yet, so "rId1" is free.
    append_relationship(relationships, "rId1", kSlideLayoutRelationship, relative_target(part_path, layout->part_path));
    state.overlay.create_tree(relationships_part_path(part_path), std::move(relationships));
  }

  // The prefixes written out from here on are bound by the xmlns attributes set on the root below
  // and repeated in the context for the shapes; the three places must agree.
  XmlElement common = element("p:cSld");
  if (slide.name) set_attribute_owned(common, "name", storable_text(*slide.name));
  XmlElement tree = element("p:spTree");
  XmlElement group_properties = element("p:nvGrpSpPr");
  group_properties.children.emplace_back(
      with_attribute(with_attribute(element("p:cNvPr"), "id", "1"), "name", ""));
  group_properties.children.emplace_back(element("p:cNvGrpSpPr"));
  group_properties.children.emplace_back(element("p:nvPr"));
  tree.children.emplace_back(std::move(group_properties));
  XmlElement transform = element("a:xfrm");
  transform.children.emplace_back(zero_point("a:off"));
  transform.children.emplace_back(zero_size("a:ext"));
  transform.children.emplace_back(zero_point("a:chOff"));
  transform.children.emplace_back(zero_size("a:chExt"));
  XmlElement group_shape_properties = element("p:grpSpPr");
  group_shape_properties.children.emplace_back(std::move(transform));
  tree.children.emplace_back(std::move(group_shape_properties));

  // Id 1 is taken by the shape tree's own properties above.
  ShapeIdAllocator ids{2};
  SlideWriteContext context{state, part_path, NamespacePrefixes{"a", "p", "r"}, ids, with_connectors(state.package)};
  // Appended in the order of the specs, which is also the z-order, so the last one lies on top.
  for (const NewShapeSpec& spec : slide.shapes) {
    auto built = build_shape_element(spec, context);
    if (auto* error = std::get_if<opc::PackageError>(&built)) return *error;
    tree.children.emplace_back(std::move(std::get<XmlElement>(built)));
  }
  common.children.emplace_back(std::move(tree));

  XmlElement root = element("p:sld");
  set_attribute(root, "xmlns:a", kDrawingMlNamespace);
  set_attribute(root, "xmlns:p", kPresentationMlNamespace);
  set_attribute(root, "xmlns:r", kRelationshipsNamespace);
  root.children.emplace_back(std::move(common));
  // Makes the slide use its master's colour mapping. The schema wants this element after "cSld".
  XmlElement color_map = element("p:clrMapOvr");
  color_map.children.emplace_back(element("a:masterClrMapping"));
  root.children.emplace_back(std::move(color_map));
  state.overlay.put_part(part_path, opc::SharedBytes(serialize_xml_document(root)));
  return std::nullopt;
}

}  // namespace vmq::pptx::write
