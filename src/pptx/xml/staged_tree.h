// The tree of one part as the parser gathers it: small flat records in
// document order, with names and texts as views of the input (or of texts it
// had to decode), both held in the arena the built tree will own. Only once
// the whole part is known good is the element tree built, each node once, in
// its final place in an exactly sized arena array, its strings borrowing the
// bytes the records view; a part that fails builds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/xml/arena.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::xml {

struct StagedAttribute {
  std::string_view name;   // decoded
  std::string_view value;  // decoded and normalised
};

// An element (with its attributes and the count of its children) or a text.
// The children of an element are the nodes that follow it in document order.
struct StagedNode {
  static constexpr size_t kText = SIZE_MAX;  // the first attribute of a text

  std::string_view text;  // the element's name or the text
  size_t first_attribute = kText;
  uint32_t attribute_count = 0;
  uint32_t child_count = 0;

  bool is_element() const { return first_attribute != kText; }
};

// Arrays of the tree are at most this long; a longer one fails as the tree's
// own lists would.
inline constexpr size_t kMaxStagedItems = (size_t{1} << 31) - 1;
[[noreturn]] void refuse_long_list();

class StagedTree {
 public:
  StagedTree() : arena_(std::make_unique<XmlArena>()) {}

  // A copy of the part's bytes for the tree to hold: the records and the
  // built tree view it, whatever becomes of the caller's bytes.
  std::string_view hold_input(std::string_view bytes);
  // Keeps a text that is not a view of the input; the view stays valid as
  // long as the tree.
  std::string_view keep(std::string&& decoded);

  std::vector<StagedNode> nodes;
  std::vector<StagedAttribute> attributes;  // runs of one element's, in name order

  // Builds the element tree of the root at nodes[0]; the root takes the
  // arena, so this is called once.
  XmlElement build();

 private:
  std::unique_ptr<XmlArena> arena_;
};

// Fills an element's name and attributes from its record. With an `arena`
// (which holds the attribute array) the strings borrow the record's bytes,
// which must live as long as that arena; without one they are copies.
void build_start_tag(const StagedNode& node, const StagedAttribute* attributes, XmlArena* arena,
                     XmlElement& element);

}  // namespace vmq::pptx::xml
