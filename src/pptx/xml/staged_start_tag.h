// Reading one start or empty-element tag: its name and attributes decoded,
// checked and charged to the budget exactly as the built element will hold
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "pptx/xml/parse_budget.h"
#include "pptx/xml/staged_tree.h"
#include "pptx/xml/text_decoding.h"
#include "pptx/xml/tokenizer.h"

namespace vmq::pptx::xml {

// Reused between the tags of one parse, so a tag allocates nothing of its own.
struct AttributeScratch {
  std::vector<RawAttribute> raw;
  std::unordered_set<std::string_view> seen;  // used once a tag has many attributes
  std::vector<StagedAttribute> order;         // a plain tag's attributes being sorted
  std::string message;
};

// Stages the element of `tag` as the record `node` (name and attribute run;
// no children yet), its attributes appended to `tree` in name order.
// `position` is the tokenizer offset after the tag. On failure the budget
// keeps what was charged and `tree` may hold attributes of no record.
PackageStatus stage_start_tag(const Event& tag, const TextDecoder& decoder, uint64_t position,
                              std::string_view part, ParseBudget& budget, AttributeScratch& scratch,
                              StagedTree& tree, StagedNode& node);

// Whether two raw names of one tag are the same.
bool has_repeated_name(const RawAttribute* items, size_t count, AttributeScratch& scratch);
// Puts a run of staged attributes with unique names in name order.
void sort_by_name(StagedAttribute* first, StagedAttribute* last);
// The same for a run known not to be in order.
void sort_unordered_by_name(StagedAttribute* first, StagedAttribute* last);

// The usual tag placed straight on its element, attribute by attribute no
// different from stage_start_tag followed by build_start_tag, but charged at
// once: ASCII names, plain values, no name repeated and every limit kept.
// The element's strings view the tag's bytes and its attribute array is
// taken from `arena`. Returns false, having changed nothing, for any other
// tag.
[[gnu::always_inline]] inline bool place_plain_start_tag(const Event& tag, ParseBudget& budget,
                                                         AttributeScratch& scratch, XmlArena& arena,
                                                         XmlElement& element) {
  const ParseLimits& limits = *budget.limits;
  const size_t count = tag.attribute_count;
  if (!tag.split || !tag.plain_attributes || !tag.ascii_name || count > limits.max_attributes_per_element)
    return false;
  const RawAttribute* const items = tag.attributes;
  const uint64_t bytes = tag.attribute_bytes;
  const bool ascending = tag.ascending_names;
  if (!ascending && has_repeated_name(items, count, scratch)) return false;
  uint64_t total = 0;
  if (bytes > limits.max_attribute_bytes || __builtin_add_overflow(budget.xml_text_bytes, bytes, &total) ||
      total > limits.max_xml_text_bytes)
    return false;
  budget.xml_text_bytes = total;
  element.name.set_borrowed(tag.name);
  if (count == 0) return true;
  XmlAttribute* const placed = arena.allocate<XmlAttribute>(count);
  if (ascending) {
    for (size_t i = 0; i < count; ++i)
      ::new (static_cast<void*>(placed + i))
          XmlAttribute{XmlString::borrowed(items[i].name), XmlString::borrowed(items[i].value)};
  } else {
    scratch.order.clear();
    for (size_t i = 0; i < count; ++i) scratch.order.push_back({items[i].name, items[i].value});
    sort_unordered_by_name(scratch.order.data(), scratch.order.data() + count);
    for (size_t i = 0; i < count; ++i)
      ::new (static_cast<void*>(placed + i))
          XmlAttribute{XmlString::borrowed(scratch.order[i].name), XmlString::borrowed(scratch.order[i].value)};
  }
  element.attributes.unsorted_items().adopt_borrowed(placed, count);
  return true;
}

}  // namespace vmq::pptx::xml
