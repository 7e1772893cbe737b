// The tree of one part as the parser gathers it: small flat records in
// document order, with names and texts as views of the input (or of texts it
// had to decode). Only once the whole part is known good is the element tree
// built, each node once, in its final place in an exactly sized arena array;
// a part that fails builds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
  // Keeps a text that is not a view of the input; the view stays valid as
  // long as the tree.
  std::string_view keep(std::string&& decoded);

  std::vector<StagedNode> nodes;
  std::vector<StagedAttribute> attributes;  // runs of one element's, in name order

  // Builds the element tree of the root at nodes[0], its arrays in `arena`.
  XmlElement build(std::unique_ptr<XmlArena> arena) const;

 private:
  std::unique_ptr<std::deque<std::string>> decoded_;  // made on first use: most parts need none
};

// Fills an element's name and attributes from its record; `arena`, when
// given, holds the attribute array.
void build_start_tag(const StagedNode& node, const StagedAttribute* attributes, XmlArena* arena,
                     XmlElement& element);

}  // namespace vmq::pptx::xml
