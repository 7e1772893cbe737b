// Small shared steps of the loader stages: parsing a part by its exact entry
// name, choosing which parts of one folder are read, and the attribute value
// rules every stage applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/model/package/package_parts.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// One part's relationships in document order.
using Relationships = std::vector<Relationship>;

// The part under exactly this entry name, parsed under the shared budget;
// the missing-part error naming it when the package lacks it.
opc::PackageResult<ParsedTree> parse_part(const opc::PartLookup& lookup, std::string_view name,
                                          ParseBudget& budget);

// `listed` in order without repeats, then every entry name (archive order)
// that starts with `prefix`, ends with ".xml" and is not taken yet.
std::vector<std::string> collect_part_paths(const std::vector<std::string>& listed,
                                            const std::vector<opc::PackagePart>& entries,
                                            std::string_view prefix);

// Decimal text: an optional '+' (or '-' for the signed forms), then digits
// only; anything else, or a value out of range, is none.
std::optional<int64_t> parse_decimal_i64(std::string_view text);
std::optional<int32_t> parse_decimal_i32(std::string_view text);
std::optional<uint32_t> parse_decimal_u32(std::string_view text);

// "cx" or "cy" of `element` when it reads as 1 to 10^15, else none.
std::optional<int64_t> read_extent_attribute(const XmlElement* element, std::string_view name);

// On/off attributes of slides and layouts: off only for exactly "false",
// "off" or "0"; absent and every other value are on.
bool attribute_is_on(const XmlElement& element, std::string_view name);

// An element's relationship id: "r:id", else the first attribute whose local
// name is "id"; none without either.
const XmlString* relationship_id_of(const XmlElement& element);
// The resolved target of the first relationship with `element`'s id.
std::optional<std::string> relationship_target_of(const Relationships& relationships,
                                                  const XmlElement& element);

// The first relationship whose type ends with `suffix`.
const Relationship* first_relationship_ending(const Relationships& relationships,
                                              std::string_view suffix);
// The relationships of `part` (an empty list when it has none).
const Relationships& relationships_of(const RelationshipMap& map, std::string_view part);

// Whether any element below `root` has the local name "cxnSp".
bool holds_connector(const XmlElement& root);

}  // namespace vmq::pptx::load
