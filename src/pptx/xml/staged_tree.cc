/*
 * Moves staged tag data into longer-lived places. Texts to be kept are copied into the arena and
 * handed back as views, and a staged record is then written onto its element, either as owned
 * copies or as borrowed views.
 */
#include "pptx/xml/staged_tree.h"

#include <cstring>
#include <stdexcept>

namespace vmq::pptx::xml {

void refuse_long_list() { throw std::length_error("XmlList too long"); }

namespace {

// Empty input takes nothing from the arena and gives a view with a null data pointer.
std::string_view copy_into(XmlArena& arena, std::string_view bytes) {
  if (bytes.empty()) return {};
  char* copy = arena.allocate<char>(bytes.size());
  std::memcpy(copy, bytes.data(), bytes.size());
  return {copy, bytes.size()};
}

}  // namespace

std::string_view StagedTree::hold_input(std::string_view bytes) { return copy_into(arena_, bytes); }

std::string_view StagedTree::keep(std::string&& decoded) { return copy_into(arena_, decoded); }

// `attributes` must point at this node's own run: indexing starts at 0 and `first_attribute` is
// not added here.
void build_start_tag(const StagedNode& node, const StagedAttribute* attributes, XmlArena* arena,
                     XmlElement& element) {
  XmlList<XmlAttribute>& built = element.attributes.unsorted_items();
  // Staged in name order already: the list needs no sorting.
  if (arena == nullptr) {
    element.name = node.text;
    built.reserve(node.attribute_count);
    for (uint32_t i = 0; i < node.attribute_count; ++i)
      built.emplace_back(XmlString(attributes[i].name), XmlString(attributes[i].value));
    return;
  }
  element.name.set_borrowed(node.text);
  // Returning here keeps an element without attributes from taking an array from the arena.
  if (node.attribute_count == 0) return;
  built.borrow_storage(*arena, node.attribute_count);
  for (uint32_t i = 0; i < node.attribute_count; ++i) {
    XmlAttribute& attribute = built.emplace_back();
    attribute.name.set_borrowed(attributes[i].name);
    attribute.value.set_borrowed(attributes[i].value);
  }
}

}  // namespace vmq::pptx::xml
