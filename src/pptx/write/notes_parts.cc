/*
 * Writes the speaker notes of a slide into its notes slide part. write_slide_notes leads: it looks
 * up the related part, edits it when the overlay has its bytes, and otherwise builds a whole new
 * document. A part under a new name is then given a content type and relationships in both
 * directions between slide and notes. The set names_in_use grows with each new name and has to be
 * shared by the calls of one save, or two slides could pick the same name; notes_part_names_in_use
 * gives its starting content.
 */
#include "pptx/write/notes_parts.h"

#include <string>
#include <utility>
#include <variant>

#include "pptx/write/number_text.h"
#include "pptx/write/package_names.h"
#include "pptx/write/packaging_edits.h"
#include "pptx/write/related_parts.h"
#include "pptx/write/storable_text.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::write {

namespace {

XmlElement element(std::string_view name) { return XmlElement(XmlString(name)); }

// Binds both prefixes on the element itself, because it may be put into a parsed document whose
// root uses other prefixes for these namespaces.
XmlElement declared(XmlElement element) {
  set_attribute(element, "xmlns:a", kDrawingMlNamespace);
  set_attribute(element, "xmlns:p", kPresentationMlNamespace);
  return element;
}

XmlElement notes_paragraph(std::string_view line) {
  XmlElement text = element("a:t");
  text.children.emplace_back(std::in_place_type<XmlString>, line);
  XmlElement run = element("a:r");
  run.children.emplace_back(std::move(text));
  // Declared here as well, since rewrite_notes adds single paragraphs to a body that may not bind
  // "a".
  XmlElement paragraph = with_attribute(element("a:p"), "xmlns:a", kDrawingMlNamespace);
  paragraph.children.emplace_back(std::move(run));
  return paragraph;
}

// One paragraph per line: the text split at every line feed, so an empty
// text gives one empty line and a final line feed a last empty one.
void append_paragraphs(XmlElement& body, std::string_view text) {
  size_t start = 0;
  while (true) {
    const size_t feed = text.find('\n', start);
    // The piece ends before the line feed. For "a" and a line feed the second round starts at 2,
    // the end of the text, where substr still gives an empty view, hence the last empty paragraph.
    body.children.emplace_back(notes_paragraph(text.substr(start, feed == std::string_view::npos ? text.npos : feed - start)));
    if (feed == std::string_view::npos) return;
    start = feed + 1;
  }
}

XmlElement notes_text_body(std::string_view text) {
  XmlElement body = declared(element("p:txBody"));
  body.children.emplace_back(element("a:bodyPr"));
  body.children.emplace_back(element("a:lstStyle"));
  append_paragraphs(body, text);
  return body;
}

XmlElement point(std::string_view name, std::string_view x_name, std::string_view x, std::string_view y_name,
                 std::string_view y) {
  return with_attribute(with_attribute(element(name), x_name, x), y_name, y);
}

// Builds the shape that holds the notes text; id must be free in the tree it goes into. The type
// "body" on "ph" is what is_body_placeholder looks for, so a later save finds this shape again
// instead of adding another.
XmlElement notes_body_placeholder(uint64_t id, std::string_view text) {
  XmlElement common = with_attribute(with_attribute_owned(element("p:cNvPr"), "id", std::to_string(id)), "name",
                                     "Notes Placeholder");
  XmlElement locks = element("p:cNvSpPr");
  locks.children.emplace_back(with_attribute(element("a:spLocks"), "noGrp", "1"));
  XmlElement application = element("p:nvPr");
  application.children.emplace_back(with_attribute(with_attribute(element("p:ph"), "idx", "1"), "type", "body"));
  XmlElement non_visual = element("p:nvSpPr");
  non_visual.children.emplace_back(std::move(common));
  non_visual.children.emplace_back(std::move(locks));
  non_visual.children.emplace_back(std::move(application));

  XmlElement xfrm = element("a:xfrm");
  xfrm.children.emplace_back(point("a:off", "x", "685800", "y", "4351338"));
  xfrm.children.emplace_back(point("a:ext", "cx", "5486400", "cy", "3200400"));
  XmlElement properties = element("p:spPr");
  properties.children.emplace_back(std::move(xfrm));

  XmlElement shape = declared(element("p:sp"));
  shape.children.emplace_back(std::move(non_visual));
  shape.children.emplace_back(std::move(properties));
  shape.children.emplace_back(notes_text_body(text));
  return shape;
}

// One more than the highest "cNvPr" id found: ids 1, 2 and 7 give 8, and a tree without ids gives
// 1. Ids that are missing, not decimal or wider than 32 bits are passed over.
uint64_t next_shape_id_in_tree(const XmlElement& tree) {
  uint64_t next = 1;
  for (const XmlElement* properties : find_descendants(tree, "cNvPr")) {
    const XmlString* id = get_attribute(*properties, "id");
    const auto value = id == nullptr ? std::nullopt : parse_decimal(*id);
    if (value && *value <= 0xFFFFFFFFull) next = std::max(next, *value + 1);
  }
  return next;
}

// A missing step on the way down to the type turns into null and ends in false. A "ph" without a
// type does not count either.
bool is_body_placeholder(const XmlElement& shape) {
  if (local_name(shape.name) != "sp") return false;
  const XmlElement* non_visual = find_child(shape, "nvSpPr");
  const XmlElement* application = non_visual == nullptr ? nullptr : find_child(*non_visual, "nvPr");
  const XmlElement* placeholder = application == nullptr ? nullptr : find_child(*application, "ph");
  const XmlString* type = placeholder == nullptr ? nullptr : get_attribute(*placeholder, "type");
  return type != nullptr && type->view() == "body";
}

// Works on a freshly parsed copy and stores it only at the end, so an error leaves the part as it
// was. Only the paragraphs of the body placeholder are replaced, and its position and the other
// shapes stay; without such a placeholder one is added.
PackageStatus rewrite_notes(SaveState& state, const std::string& path, const opc::SharedBytes& bytes,
                            std::string_view text) {
  auto parsed = parse_xml_part(bytes.view(), path, state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  XmlElement& root = std::get<XmlElement>(parsed);
  XmlElement* common = find_child_mut(root, "cSld");
  XmlElement* tree = common == nullptr ? nullptr : find_child_mut(*common, "spTree");
  if (tree == nullptr) return opc::PackageError::write(path, "notes slide has no shape tree");
  const uint64_t id = next_shape_id_in_tree(*tree);
  XmlElement* body_shape = nullptr;
  // Looks only at direct children of the tree and takes the first match; a placeholder inside a
  // group is not found.
  for (XmlNode& child : tree->children) {
    XmlElement* shape = child.as_element();
    if (shape != nullptr && is_body_placeholder(*shape)) {
      body_shape = shape;
      break;
    }
  }
  if (body_shape == nullptr) {
    tree->children.emplace_back(notes_body_placeholder(id, text));
  } else {
    XmlElement* body = find_child_mut(*body_shape, "txBody");
    // The new body brings one empty paragraph of its own, which the next line takes out again.
    if (body == nullptr) body = body_shape->children.emplace_back(notes_text_body("")).as_element();
    // The old paragraphs go first, or the new text would be added after them.
    remove_paragraphs(body->children);
    append_paragraphs(*body, text);
  }
  state.overlay.put_part(path, opc::SharedBytes(serialize_xml_document(root)));
  return std::nullopt;
}

std::string new_notes_document(std::string_view text) {
  XmlElement group_common = with_attribute(with_attribute(element("p:cNvPr"), "id", "1"), "name", "");
  XmlElement group_non_visual = element("p:nvGrpSpPr");
  group_non_visual.children.emplace_back(std::move(group_common));
  group_non_visual.children.emplace_back(element("p:cNvGrpSpPr"));
  group_non_visual.children.emplace_back(element("p:nvPr"));
  XmlElement tree = element("p:spTree");
  tree.children.emplace_back(std::move(group_non_visual));
  tree.children.emplace_back(element("p:grpSpPr"));
  tree.children.emplace_back(notes_body_placeholder(2, text));
  XmlElement common = element("p:cSld");
  common.children.emplace_back(std::move(tree));
  XmlElement root = declared(element("p:notes"));
  root.children.emplace_back(std::move(common));
  return serialize_xml_document(root);
}

std::optional<std::string> notes_master_of(const SaveState& state) {
  const std::vector<Relationship>* list = find_package_part(state.package.relationships, state.presentation_path());
  if (list == nullptr) return std::nullopt;
  for (const Relationship& relationship : *list) {
    const std::string_view type = relationship.relationship_type;
    // Only the end of the type is compared, because the transitional and strict forms of the
    // format use different namespaces before it. The first match decides, even if its target is
    // empty.
    if (type.size() >= 12 && type.ends_with("/notesMaster")) return relationship.resolved_target;
  }
  return std::nullopt;
}

// Whether another slide of the deck relates to the same notes slide.
bool shared_with_another_slide(const SaveState& state, std::string_view slide_part_path, std::string_view notes_path) {
  for (const SlideReference& slide : state.package.presentation.slides) {
    if (slide.part_path == slide_part_path) continue;
    const std::vector<Relationship>* list = find_package_part(state.package.relationships, slide.part_path);
    if (list == nullptr) continue;
    for (const Relationship& relationship : *list) {
      if (relationship.relationship_type == kNotesSlideRelationship && relationship.resolved_target == notes_path) {
        return true;
      }
    }
  }
  return false;
}

// The count starts at the number slide_number_of gives. insert both tests and reserves: with a
// start of 3 and "notesSlide3.xml" taken, the name with 4 is entered in the set and returned.
std::string new_notes_name(std::string_view slide_part_path, PathSet& names_in_use) {
  for (uint64_t n = slide_number_of(slide_part_path);; ++n) {
    std::string name = "ppt/notesSlides/notesSlide" + std::to_string(n) + ".xml";
    if (names_in_use.insert(name).second) return name;
  }
}

}  // namespace

opc::PackageResult<std::optional<std::string>> notes_part_of(SaveState& state, std::string_view slide_part_path) {
  static const ExpectedPart kNotes{"notes slide", {kNotesSlideContentType}};
  return related_part(state, slide_part_path, kNotesSlideRelationship, kNotes);
}

PathSet notes_part_names_in_use(const PptxPackage& package) {
  PathSet names;
  for (const opc::PackagePart& part : package.source_parts) names.insert(part.path);
  // Targets of relationships count as taken even if their part does not exist, because
  // write_slide_notes rebuilds a missing part under the very name its slide relates to.
  for (const auto& [source, relationships] : package.relationships) {
    for (const Relationship& relationship : relationships) {
      if (relationship.relationship_type == kNotesSlideRelationship && relationship.resolved_target) {
        names.insert(*relationship.resolved_target);
      }
    }
  }
  return names;
}

// Empty notes for a slide without a notes slide of its own write nothing; with one, they clear it
// to a single empty paragraph.
PackageStatus write_slide_notes(SaveState& state, std::string_view slide_part_path, std::string_view notes,
                                PathSet& names_in_use) {
  auto existing = notes_part_of(state, slide_part_path);
  if (auto* error = std::get_if<opc::PackageError>(&existing)) return std::move(*error);
  std::optional<std::string> path = std::move(std::get<std::optional<std::string>>(existing));
  // A notes slide another slide shows too is left to that slide; this one
  // gets its own.
  if (path && shared_with_another_slide(state, slide_part_path, *path)) path.reset();
  if (notes.empty() && !path) return std::nullopt;
  const std::string text = storable_text(notes);

  if (path) {
    // The part is in use again, so it must not stay listed as removed.
    state.removed.erase(*path);
    if (std::optional<opc::SharedBytes> bytes = state.overlay.get_part_bytes(*path)) {
      return rewrite_notes(state, *path, *bytes, text);
    }
  }
  // A path still set here means the slide relates to a part the overlay has no bytes for; it is
  // rebuilt under that name so that the relationship fits again.
  const std::string name = path ? *path : new_notes_name(slide_part_path, names_in_use);
  state.removed.erase(name);
  state.overlay.put_part(name, opc::SharedBytes(new_notes_document(text)));
  if (path) return std::nullopt;  // related already; only its part was missing
  if (auto failed = write_content_types(state.overlay, name, kNotesSlideContentType, state.budget)) return failed;
  if (auto failed = write_relationships(state.overlay, relationships_part_path(slide_part_path), kNotesSlideRelationship,
                                        relative_target(slide_part_path, name), state.budget)) {
    return failed;
  }
  // These are the notes slide's own relationships, so their targets are relative to its path, not
  // to the slide's.
  const std::string own = relationships_part_path(name);
  if (auto failed = write_relationships(state.overlay, own, kSlideRelationship, relative_target(name, slide_part_path),
                                        state.budget)) {
    return failed;
  }
  // A presentation without a notes master is no error; the relationship is just left out.
  if (std::optional<std::string> master = notes_master_of(state)) {
    if (auto failed =
            write_relationships(state.overlay, own, kNotesMasterRelationship, relative_target(name, *master), state.budget)) {
      return failed;
    }
  }
  return std::nullopt;
}

}  // namespace vmq::pptx::write
