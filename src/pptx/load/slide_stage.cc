#include "pptx/load/slide_stage.h"

#include <optional>
#include <utility>

#include "pptx/load/color_map.h"
#include "pptx/load/common_content.h"
#include "pptx/load/part_access.h"
#include "pptx/load/shape_locators.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

constexpr std::string_view kNotesSlideType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide";

// The "type" of a shape's placeholder ("nvSpPr"/"nvPr"/"ph"), if it has one.
const XmlString* placeholder_type(const XmlElement& shape) {
  const XmlElement* nv = find_child(shape, "nvSpPr");
  const XmlElement* nv_pr = nv ? find_child(*nv, "nvPr") : nullptr;
  const XmlElement* ph = nv_pr ? find_child(*nv_pr, "ph") : nullptr;
  return ph ? get_attribute(*ph, "type") : nullptr;
}

const XmlElement* shape_tree_of(const XmlElement& root) {
  const XmlElement* common = find_child(root, "cSld");
  return common ? find_child(*common, "spTree") : nullptr;
}

bool has_nonempty_text(const XmlElement& text_body) {
  for (const XmlElement* t : find_descendants(text_body, "t")) {
    std::string text;
    collect_text(*t, text);
    if (!text.empty()) return true;
  }
  return false;
}

}  // namespace

std::string notes_text(const XmlElement& notes_root) {
  const XmlElement* tree = shape_tree_of(notes_root);
  if (!tree) return {};
  for (const XmlNode& node : tree->children) {
    const XmlElement* shape = node.as_element();
    if (!shape || local_name(shape->name) != "sp") continue;
    const XmlString* type = placeholder_type(*shape);
    if (!type || *type != "body") continue;
    const XmlElement* body = find_child(*shape, "txBody");
    if (!body) return {};
    std::string text;
    bool first = true;
    for (const XmlNode& child : body->children) {
      const XmlElement* paragraph = child.as_element();
      if (!paragraph || local_name(paragraph->name) != "p") continue;
      if (!first) text += '\n';
      first = false;
      text += paragraph_plain_text(paragraph->children);
    }
    return text;
  }
  return {};
}

uint64_t count_extra_notes_text_shapes(const XmlElement& notes_root) {
  const XmlElement* tree = shape_tree_of(notes_root);
  if (!tree) return 0;
  uint64_t count = 0;
  for (const XmlElement* shape : find_descendants(*tree, "sp")) {
    if (const XmlString* type = placeholder_type(*shape)) {
      if (*type == "dt" || *type == "hdr" || *type == "ftr" || *type == "body" || *type == "sldImg" ||
          *type == "sldNum")
        continue;
    }
    const XmlElement* body = find_child(*shape, "txBody");
    if (body && has_nonempty_text(*body)) ++count;
  }
  return count;
}

opc::PackageResult<SlideRead> read_slide(const SlideReference& reference, const opc::PartLookup& lookup,
                                         const RelationshipMap& relationships, ParseBudget& budget) {
  opc::PackageResult<ParsedTree> parsed = parse_part(lookup, reference.part_path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  const XmlElement& root = std::get<ParsedTree>(parsed).root();
  const Relationships& own = relationships_of(relationships, reference.part_path);
  SlideRead read;

  Slide& slide = read.slide;
  slide.part_path = reference.part_path;
  if (PackageStatus content_error = read_common_content(root, own, reference.part_path, budget, slide))
    return std::move(*content_error);

  // Notes: a missing or external relationship, or an absent part, means none.
  for (const Relationship& relationship : own) {
    if (relationship.relationship_type != kNotesSlideType) continue;
    if (!relationship.resolved_target) break;
    const opc::PackagePart* notes_part = lookup.find(*relationship.resolved_target);
    if (!notes_part) break;
    opc::PackageResult<ParsedTree> notes = parse_shared_xml_tree(notes_part->bytes, notes_part->path, budget);
    if (auto* error = std::get_if<opc::PackageError>(&notes)) return std::move(*error);
    const XmlElement& notes_root = std::get<ParsedTree>(notes).root();
    slide.notes = notes_text(notes_root);
    read.notes = NotesEntry{*relationship.resolved_target, count_extra_notes_text_shapes(notes_root)};
    break;
  }

  SlideShapeScan scan = locate_shapes(root, own);
  read.locator = std::move(scan.locator);
  read.with_connectors = scan.with_connectors;

  if (const Relationship* layout = first_relationship_ending(own, "/slideLayout"))
    slide.layout_part_path = layout->resolved_target;
  slide.show_master_shapes = attribute_is_on(root, "showMasterSp");
  slide.color_map_override = read_color_map_override(root);
  slide.hidden = !attribute_is_on(root, "show");
  return read;
}

SlideStageResult take_slide_reads(std::vector<SlideRead>& reads) {
  SlideStageResult result;
  result.slides.reserve(reads.size());
  for (SlideRead& read : reads) {
    if (read.with_connectors) result.with_connectors = true;
    if (read.notes) result.notes_index[read.slide.part_path] = std::move(*read.notes);
    result.shape_locators[read.slide.part_path] = std::move(read.locator);
    result.slides.push_back(std::move(read.slide));
  }
  return result;
}
}  // namespace vmq::pptx::load
