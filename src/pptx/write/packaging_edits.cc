/*
 * Edits content type overrides and relationships in place on parsed trees that the overlay hands
 * out. The functions taking an overlay share one path: fetch the tree, return its error if there
 * is one, treat a null root as an absent part, change the children, then call mark_stored so the
 * change counts as part of the save. The two functions taking a child list do only the erasing and
 * leave fetching and marking to their caller.
 */
#include "pptx/write/packaging_edits.h"

#include <algorithm>
#include <limits>
#include <string>
#include <variant>

#include "pptx/write/package_names.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

// False for text nodes and for elements without the attribute. The local name is compared, so
// "ct:Override" and "Override" both match, while the attribute value must be equal byte for byte.
bool is_entry(const XmlNode& node, std::string_view local, std::string_view attribute, std::string_view value) {
  const XmlElement* element = node.as_element();
  if (element == nullptr || local_name(element->name) != local) return false;
  const XmlString* found = get_attribute(*element, attribute);
  return found != nullptr && *found == value;
}

// The prefix of a qualified name with its colon ("ct:" for "ct:Types").
std::string_view prefix_with_colon(std::string_view name) {
  // Without a colon the prefix is empty, so a root named "Types" leads to a plain "Override".
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1);
}

}  // namespace

opc::PackageError missing_content_types_error() { return opc::PackageError::missing_part(std::string(kContentTypesPart)); }

PackageStatus write_content_types(PartOverlay& overlay, std::string_view part_path, std::string_view content_type,
                                  ParseBudget& budget) {
  auto tree = overlay.tree(kContentTypesPart, budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
  XmlElement* root = std::get<XmlElement*>(tree);
  if (root == nullptr) return missing_content_types_error();
  const std::string part_name = content_type_part_name(part_path);
  XmlElement* entry = nullptr;
  for (XmlNode& child : root->children) {
    if (is_entry(child, "Override", "PartName", part_name)) {
      entry = child.as_element();
      break;
    }
  }
  if (entry != nullptr) {
    // Only the first match is updated; the loop above stops there, so later overrides of the same
    // part stay as they were.
    set_attribute(*entry, "ContentType", content_type);
  } else {
    // The new entry borrows the root's prefix to land in the root's namespace: under "ct:Types" it
    // becomes "ct:Override".
    std::string name(prefix_with_colon(root->name));
    name += "Override";
    root->children.emplace_back(with_attribute(with_attribute(XmlElement(name), "PartName", part_name),
                                               "ContentType", content_type));
  }
  overlay.mark_stored(kContentTypesPart);
  return std::nullopt;
}

PackageStatus remove_content_type_override(PartOverlay& overlay, std::string_view part_path, ParseBudget& budget) {
  auto tree = overlay.tree(kContentTypesPart, budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
  XmlElement* root = std::get<XmlElement*>(tree);
  // With no content types part there is no override to drop, so this is success, unlike in
  // write_content_types, which can't do its work without the part.
  if (root == nullptr) return std::nullopt;
  const std::string part_name = content_type_part_name(part_path);
  root->children.erase_if([&](const XmlNode& node) { return is_entry(node, "Override", "PartName", part_name); });
  overlay.mark_stored(kContentTypesPart);
  return std::nullopt;
}

// Takes the whole set in one pass, so dropping many parts needs a single walk over the children.
void remove_overrides_by_part_name(XmlNodes& children, const PathSet& part_names) {
  children.erase_if([&](const XmlNode& node) {
    const XmlElement* element = node.as_element();
    if (element == nullptr || local_name(element->name) != "Override") return false;
    const XmlString* name = get_attribute(*element, "PartName");
    return name != nullptr && part_names.contains(name->str());
  });
}

XmlElement new_relationships_root() {
  return with_attribute(XmlElement("Relationships"), "xmlns", kPackageRelationshipsNamespace);
}

void append_relationship(XmlElement& root, std::string_view id, std::string_view relationship_type,
                         std::string_view target) {
  root.children.emplace_back(with_attribute(
      with_attribute(with_attribute(XmlElement("Relationship"), "Id", id), "Type", relationship_type), "Target",
      target));
}

PackageStatus write_relationships(PartOverlay& overlay, std::string_view relationships_part,
                                  std::string_view relationship_type, std::string_view target, ParseBudget& budget) {
  auto tree = overlay.tree(relationships_part, budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
  XmlElement* root = std::get<XmlElement*>(tree);
  // A created root has no children, so the loop below finds nothing and the first relationship
  // becomes "rId1".
  if (root == nullptr) root = &overlay.create_tree(relationships_part, new_relationships_root());
  uint64_t largest = 0;
  for (XmlNode& child : root->children) {
    if (is_entry(child, "Relationship", "Type", relationship_type)) {
      // The entry keeps its Id, so references to that id from the owning part stay valid and now
      // lead to the new target.
      set_attribute(*child.as_element(), "Target", target);
      overlay.mark_stored(relationships_part);
      return std::nullopt;
    }
    const XmlElement* element = child.as_element();
    if (element == nullptr || local_name(element->name) != "Relationship") continue;
    if (const XmlString* id = get_attribute(*element, "Id")) {
      // Ids that relationship_number can't read don't count towards the maximum. With "rId2" and
      // "rId7" present the new id is "rId8"; gaps are not filled.
      if (const auto number = relationship_number(*id)) largest = std::max(largest, *number);
    }
  }
  // Ids are input: one at the top of the range leaves no next number.
  if (largest == std::numeric_limits<uint64_t>::max()) {
    // Returned before anything is appended or marked; adding 1 here would wrap round to 0.
    return opc::PackageError::write(relationships_part, "the relationship id space is exhausted");
  }
  append_relationship(*root, "rId" + std::to_string(largest + 1), relationship_type, target);
  overlay.mark_stored(relationships_part);
  return std::nullopt;
}

PackageStatus remove_relationships_of_type(PartOverlay& overlay, std::string_view relationships_part,
                                           std::string_view relationship_type, ParseBudget& budget) {
  auto tree = overlay.tree(relationships_part, budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
  XmlElement* root = std::get<XmlElement*>(tree);
  if (root == nullptr) return std::nullopt;
  root->children.erase_if([&](const XmlNode& node) { return is_entry(node, "Relationship", "Type", relationship_type); });
  overlay.mark_stored(relationships_part);
  return std::nullopt;
}

// An entry without an Id is kept, since it can't be named by the set.
void remove_relationships_by_id(XmlNodes& children, const PathSet& ids) {
  children.erase_if([&](const XmlNode& node) {
    const XmlElement* element = node.as_element();
    if (element == nullptr || local_name(element->name) != "Relationship") return false;
    const XmlString* id = get_attribute(*element, "Id");
    return id != nullptr && ids.contains(id->str());
  });
}

}  // namespace vmq::pptx::write
