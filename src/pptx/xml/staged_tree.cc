#include "pptx/xml/staged_tree.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "pptx/xml/tokenizer.h"

namespace vmq::pptx {

// The parser's access to the arena side of the tree.
struct xml_detail::TreeBuilder {
  static void mark_in_tree(XmlElement& element) { element.in_arena_tree_ = true; }
  // The root leaves the parse owning the arena its descendants' arrays are in.
  static XmlElement make_root(XmlElement& element, std::unique_ptr<XmlArena> arena) {
    XmlElement root(Relocate{}, std::move(element));
    root.in_arena_tree_ = false;
    root.arena_ = std::move(arena);
    return root;
  }
};

namespace xml {

void refuse_long_list() { throw std::length_error("XmlList too long"); }

namespace {

std::string_view copy_into(XmlArena& arena, std::string_view bytes) {
  if (bytes.empty()) return {};
  char* copy = arena.allocate<char>(bytes.size());
  std::memcpy(copy, bytes.data(), bytes.size());
  return {copy, bytes.size()};
}

}  // namespace

std::string_view StagedTree::hold_input(std::string_view bytes) { return copy_into(*arena_, bytes); }

std::string_view StagedTree::keep(std::string&& decoded) { return copy_into(*arena_, decoded); }

namespace {

}  // namespace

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
  if (node.attribute_count == 0) return;
  built.borrow_storage(*arena, node.attribute_count);
  for (uint32_t i = 0; i < node.attribute_count; ++i) {
    XmlAttribute& attribute = built.emplace_back();
    attribute.name.set_borrowed(attributes[i].name);
    attribute.value.set_borrowed(attributes[i].value);
  }
}

XmlElement StagedTree::build() {
  using xml_detail::TreeBuilder;
  std::unique_ptr<XmlArena> arena_owner = std::move(arena_);
  XmlArena& arena = *arena_owner;
  XmlElement root;
  const StagedNode& top = nodes.front();
  build_start_tag(top, attributes.data() + top.first_attribute, &arena, root);
  // The lists still being filled, innermost last, with how many nodes each
  // still lacks. Nodes arrive in document order, so each goes to the last.
  struct Filling {
    XmlNodes* list;
    uint32_t missing;
  };
  std::vector<Filling> filling;
  filling.reserve(kUsualXmlDepth);
  if (top.child_count != 0) {
    root.children.borrow_storage(arena, top.child_count);
    filling.push_back({&root.children, top.child_count});
  }
  for (size_t i = 1; i < nodes.size(); ++i) {
    const StagedNode& node = nodes[i];
    Filling& into = filling.back();
    --into.missing;
    if (!node.is_element()) {
      into.list->emplace_back(std::in_place_type<XmlString>, XmlString::borrowed(node.text));
    } else {
      XmlElement& element = *into.list->emplace_back(std::in_place_type<XmlElement>).as_element();
      TreeBuilder::mark_in_tree(element);
      build_start_tag(node, attributes.data() + node.first_attribute, &arena, element);
      if (node.child_count != 0) {
        element.children.borrow_storage(arena, node.child_count);
        filling.push_back({&element.children, node.child_count});
        continue;
      }
    }
    while (!filling.empty() && filling.back().missing == 0) filling.pop_back();
  }
  return TreeBuilder::make_root(root, std::move(arena_owner));
}

}  // namespace xml
}  // namespace vmq::pptx
