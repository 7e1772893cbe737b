// Local references between the elements of one picture: the id rules, the
// index of ids the re-emission builds, the check of one reference against it,
// and the finders of references in href values, property values and style
// text. Outside references (other files, web addresses, data) are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "svg/rejection.h"

namespace vmq::svg {

bool is_valid_svg_id(std::string_view id);
uint32_t element_kind_bit(std::string_view local_name);

struct IdIndex {
  std::unordered_map<std::string, uint32_t> target_kinds;  // id -> kinds of the emitted elements carrying it
  std::unordered_set<std::string> hidden_ids;              // ids of elements not emitted, or namespaced ids
};

SvgRejection check_svg_reference(std::string_view id, std::string_view property, const IdIndex& index);

// A reference found in a value: an id, no id, or a refusal.
struct FoundReference {
  SvgRejection code = kAccepted;
  std::optional<std::string_view> id;
};

FoundReference parse_href_fragment(std::string_view value);
FoundReference paint_reference(std::string_view value);
FoundReference func_iri_reference(std::string_view value);
// Appends every id named by url(#id) in style text.
SvgRejection scan_style_references(std::string_view text, std::vector<std::string_view>& ids);

// ASCII case-insensitive search.
size_t find_nocase(std::string_view text, std::string_view needle, size_t from = 0);
inline bool contains_nocase(std::string_view text, std::string_view needle) {
  return find_nocase(text, needle) != std::string_view::npos;
}

}  // namespace vmq::svg
