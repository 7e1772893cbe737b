// The attributes of one start tag as the parser stages them before they are
// placed on their element: views of the input, or of texts decoding made,
// which the arena of the tree being built holds.
#pragma once

#include <cstddef>
#include <cstdint>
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

// One element's name and its run of staged attributes.
struct StagedNode {
  std::string_view text;  // the element's name
  size_t first_attribute = 0;
  uint32_t attribute_count = 0;
};

// Arrays of the tree are at most this long; a longer one fails as the tree's
// own lists would.
inline constexpr size_t kMaxStagedItems = (size_t{1} << 31) - 1;
[[noreturn]] void refuse_long_list();

class StagedTree {
 public:
  // `arena` holds the bytes of kept texts; it must outlive every view of them.
  explicit StagedTree(XmlArena& arena) : arena_(arena) {}

  // A copy of the part's bytes for the tree to hold: the built tree views
  // it, whatever becomes of the caller's bytes.
  std::string_view hold_input(std::string_view bytes);
  // Keeps a text that is not a view of the input; the view stays valid as
  // long as the arena.
  std::string_view keep(std::string&& decoded);

  std::vector<StagedAttribute> attributes;  // runs of one element's, in name order

 private:
  XmlArena& arena_;
};

// Fills an element's name and attributes from its record. With an `arena`
// (which holds the attribute array) the strings borrow the record's bytes,
// which must live as long as that arena; without one they are copies.
void build_start_tag(const StagedNode& node, const StagedAttribute* attributes, XmlArena* arena,
                     XmlElement& element);

}  // namespace vmq::pptx::xml
