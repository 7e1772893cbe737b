// Naming and finding parts while a package is written: decimal numbers in
// part names and relationship ids, a part's relationships part, relative
// relationship targets, and the parts reachable through relationships.
// Paths carry no leading "/" and compare byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "pptx/model/package/package_parts.h"

namespace vmq::pptx::write {

using PathSet = std::unordered_set<std::string>;

// An unsigned decimal: an optional leading "+", then one or more digits and
// nothing else, within 64 bits.
std::optional<uint64_t> parse_decimal(std::string_view text);

// The number in a "rId{}" id ("rId" in exactly this case), or none.
std::optional<uint64_t> relationship_number(std::string_view id);

// "ppt/slides/slide3.xml" -> "ppt/slides/_rels/slide3.xml.rels"; a path
// without "/" gives "_rels/{path}.rels".
std::string relationships_part_path(std::string_view part_path);

// The target to write in the relationships part of `from` for the part `to`.
std::string relative_target(std::string_view from, std::string_view to);

// The number after the last "/slide" of a path that ends in ".xml"
// ("ppt/slides/slide12.xml" -> 12); 1 for every other path.
uint64_t slide_number_of(std::string_view part_path);

// A part's relationships in source order, or null.
const std::vector<Relationship>* find_package_part(const RelationshipMap& relationships, std::string_view part_path);

// Every part reachable from the package root through relationships with a
// resolved target, never stepping onto a part in `excluded` (the root itself
// is not in the result). Terminates on cycles.
PathSet reachable_parts(const RelationshipMap& relationships, const PathSet& excluded);

// Whether the path names a relationships part ("…/_rels/….rels").
bool is_relationships_part(std::string_view part_path);

inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";

// "/" + path: how "[Content_Types].xml" names a part.
std::string content_type_part_name(std::string_view part_path);

}  // namespace vmq::pptx::write
