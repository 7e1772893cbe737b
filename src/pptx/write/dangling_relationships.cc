/*
 * Cleans up after parts have been removed from a save: relationships that lead to a removed part
 * are deleted, and then the references to their ids in the XML of the part that owned them. The
 * set of removed parts must be complete before this runs, since it decides both which targets are
 * gone and which sources can be skipped. Edits are made on the trees held by the overlay, and a
 * part is marked as stored only when its tree changed.
 */
#include "pptx/write/dangling_relationships.h"

#include <variant>
#include <vector>

#include "pptx/write/package_names.h"
#include "pptx/write/packaging_edits.h"
#include "pptx/write/part_names.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

// The prefixes any element of the tree declares for the relationships
// namespace, each as "{prefix}:".
std::vector<std::string> relationship_prefixes(const XmlElement& root) {
  // Walks the tree with its own stack, since a declaration may sit on any element and not just the
  // root.
  std::vector<std::string> prefixes;
  std::vector<const XmlElement*> pending{&root};
  while (!pending.empty()) {
    const XmlElement* element = pending.back();
    pending.pop_back();
    for (const XmlAttribute& attribute : element->attributes) {
      const std::string_view name = attribute.name;
      // A default declaration, plain xmlns, is passed over: in XML it does not apply to
      // attributes, so it cannot mark a relationship reference.
      if (attribute.value != kRelationshipsNamespace || !name.starts_with("xmlns:")) continue;
      // "xmlns:r" gives "r:". The colon stops prefix r from matching an attribute such as rel:id.
      std::string prefix(name.substr(6));
      prefix += ':';
      bool known = false;
      for (const std::string& seen : prefixes) known = known || seen == prefix;
      if (!known) prefixes.push_back(std::move(prefix));
    }
    for (const XmlNode& node : element->children) {
      if (const XmlElement* child = node.as_element()) pending.push_back(child);
    }
  }
  return prefixes;
}

// Whether the element refers to one of `ids` through a relationship attribute.
bool refers_to(const XmlElement& element, const std::vector<std::string>& prefixes, const PathSet& ids) {
  for (const XmlAttribute& attribute : element.attributes) {
    // An id alone proves nothing, because an ordinary attribute may hold the same text; the prefix
    // test below decides.
    if (!ids.contains(attribute.value.str())) continue;
    for (const std::string& prefix : prefixes) {
      if (std::string_view(attribute.name).starts_with(prefix)) return true;
    }
  }
  return false;
}

// Drops the references to `ids` below and at `root`; true when any went.
bool drop_references(XmlElement& root, const PathSet& ids) {
  const std::vector<std::string> prefixes = relationship_prefixes(root);
  // Without a declared prefix no attribute can be a relationship reference, so the tree is left
  // alone.
  if (prefixes.empty()) return false;
  bool changed = false;
  // Children are erased from an element before the remaining ones are put on this stack, so no
  // pointer here refers to an erased node.
  std::vector<XmlElement*> pending{&root};
  while (!pending.empty()) {
    XmlElement* element = pending.back();
    pending.pop_back();
    // A hyperlink element without its target is no link at all.
    changed |= element->children.erase_if([&](const XmlNode& node) {
                 const XmlElement* child = node.as_element();
                 // Matches by the start of the local name, so hlinkClick and hlinkHover both go,
                 // along with everything inside them.
                 return child != nullptr && local_name(child->name).starts_with("hlink") &&
                        refers_to(*child, prefixes, ids);
               }) > 0;
    // Names are copied first and removed afterwards, because removing an attribute during the loop
    // would disturb the list being walked.
    std::vector<std::string> names;
    for (const XmlAttribute& attribute : element->attributes) {
      if (!ids.contains(attribute.value.str())) continue;
      for (const std::string& prefix : prefixes) {
        if (std::string_view(attribute.name).starts_with(prefix)) {
          names.push_back(attribute.name.str());
          break;
        }
      }
    }
    for (const std::string& name : names) remove_attribute(*element, name);
    changed |= !names.empty();
    for (XmlNode& node : element->children) {
      if (XmlElement* child = node.as_element()) pending.push_back(child);
    }
  }
  return changed;
}

}  // namespace

// Returns nothing on success. The relationships in state.package are only read, so they still list
// the dropped entries afterwards.
PackageStatus drop_dangling_relationships(SaveState& state) {
  if (state.removed.empty()) return std::nullopt;
  for (const auto& [source, relationships] : state.package.relationships) {
    // The source is itself being removed, so its references need no repair.
    if (state.removed.contains(source)) continue;
    PathSet ids;
    for (const Relationship& relationship : relationships) {
      // External targets and those that did not resolve to a part are kept.
      if (relationship.target_mode == TargetMode::Internal && relationship.resolved_target &&
          state.removed.contains(*relationship.resolved_target)) {
        ids.insert(relationship.id);
      }
    }
    if (ids.empty()) continue;
    const std::string relationships_part = relationships_part_path(source);
    auto tree = state.overlay.tree(relationships_part, state.budget);
    if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
    XmlElement* root = std::get<XmlElement*>(tree);
    if (root == nullptr) continue;
    // The child count shows whether the removal found anything; the id set alone cannot tell, as
    // an earlier step may already have taken the entries out.
    const size_t before = root->children.size();
    remove_relationships_by_id(root->children, ids);
    // The presentation part's own slide relationships went with the slide list.
    if (root->children.size() == before) continue;
    state.overlay.mark_stored(relationships_part);
    // An empty source stands for the package itself, which has relationships but no XML of its own
    // that could refer to them.
    if (source.empty()) continue;
    auto part = state.overlay.tree(source, state.budget);
    if (auto* error = std::get_if<opc::PackageError>(&part)) return *error;
    XmlElement* part_root = std::get<XmlElement*>(part);
    if (part_root != nullptr && drop_references(*part_root, ids)) state.overlay.mark_stored(source);
  }
  return std::nullopt;
}

}  // namespace vmq::pptx::write
