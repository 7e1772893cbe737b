#include "pptx/xml/staged_tree.h"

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

std::string_view StagedTree::keep(std::string&& decoded) {
  if (!decoded_) decoded_ = std::make_unique<std::deque<std::string>>();
  return decoded_->emplace_back(std::move(decoded));
}

namespace {

// Builds a string where the tree wants it: the result initialises the
// member directly, with nothing assigned or moved (which costs several
// times as much for the short texts of a tree).
struct StringOf {
  std::string_view text;
  operator std::string() const { return std::string(text.data(), text.size()); }
};

// Replaces the empty string `out` by one built from `text` in place.
void build_string(std::string& out, std::string_view text) {
  std::destroy_at(&out);  // empty: frees nothing
  try {
    std::construct_at(&out, text.data(), text.size());
  } catch (...) {
    std::construct_at(&out);
    throw;
  }
}

}  // namespace

void build_start_tag(const StagedNode& node, const StagedAttribute* attributes, XmlArena* arena,
                     XmlElement& element) {
  build_string(element.name, node.text);
  if (node.attribute_count == 0) return;
  XmlList<XmlAttribute>& built = element.attributes.unsorted_items();
  if (arena != nullptr)
    built.borrow_storage(*arena, node.attribute_count);
  else
    built.reserve(node.attribute_count);
  // Staged in name order already: the list needs no sorting.
  for (uint32_t i = 0; i < node.attribute_count; ++i)
    built.emplace_back(StringOf{attributes[i].name}, StringOf{attributes[i].value});
}

XmlElement StagedTree::build(std::unique_ptr<XmlArena> arena_owner) const {
  using xml_detail::TreeBuilder;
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
      into.list->emplace_back(std::in_place_type<std::string>, node.text);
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
