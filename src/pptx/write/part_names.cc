/*
 * Works on package part paths as plain text and walks the relationship map held in memory. The
 * numbers in relationship ids and slide names both go through one strict decimal parser, which
 * answers none for bad input; the slide lookup turns that into 1. The reachability walk uses the
 * same map lookup as other callers and starts from the empty path, the key of the package root.
 */
#include "pptx/write/part_names.h"

#include <limits>

namespace vmq::pptx::write {

// Leading zeros are accepted, so "007" gives 7, while "", "+" and "1a" give none.
std::optional<uint64_t> parse_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so the sum cannot wrap. With value 1844674407370955161, a digit of
    // 5 still fits the 64-bit maximum, but a digit of 6 lowers the limit to 1844674407370955160
    // and is refused.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<uint64_t> relationship_number(std::string_view id) {
  if (!id.starts_with("rId")) return std::nullopt;
  return parse_decimal(id.substr(3));
}

std::string relationships_part_path(std::string_view part_path) {
  const size_t slash = part_path.rfind('/');
  // The empty path of the package root also lands here and gives "_rels/.rels".
  if (slash == std::string_view::npos) return "_rels/" + std::string(part_path) + ".rels";
  std::string out(part_path.substr(0, slash));
  out += "/_rels/";
  out += part_path.substr(slash + 1);
  out += ".rels";
  return out;
}

namespace {

// Returns at least one piece, even for an empty path, so callers may subtract one from the size.
std::vector<std::string_view> split_at_slashes(std::string_view path) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      pieces.push_back(path.substr(start));
      return pieces;
    }
    pieces.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

}  // namespace

// Drops the directories both paths share, climbs out of the rest of `from`, then descends to `to`.
// From "ppt/slides/slide1.xml" to "ppt/media/image1.png" one directory is shared and one is left
// to climb, giving "../media/image1.png".
std::string relative_target(std::string_view from, std::string_view to) {
  const std::vector<std::string_view> from_pieces = split_at_slashes(from);
  const std::vector<std::string_view> to_pieces = split_at_slashes(to);
  const size_t from_dirs = from_pieces.size() - 1;
  // Leaving the last piece out of the directory count keeps the file name out of the shared
  // prefix, so it is written even when both paths are equal.
  const size_t to_dirs = to_pieces.size() - 1;
  size_t common = 0;
  while (common < from_dirs && common < to_dirs && from_pieces[common] == to_pieces[common]) ++common;
  std::string out;
  for (size_t i = common; i < from_dirs; ++i) out += "../";
  for (size_t i = common; i < to_pieces.size(); ++i) {
    if (i > common) out += '/';
    out += to_pieces[i];
  }
  return out;
}

uint64_t slide_number_of(std::string_view part_path) {
  const size_t at = part_path.rfind("/slide");
  if (at == std::string_view::npos) return 1;
  std::string_view rest = part_path.substr(at + 6);
  if (!rest.ends_with(".xml")) return 1;
  rest.remove_suffix(4);
  // "ppt/slideLayouts/slideLayout3.xml" leaves "Layout3", which is no decimal, and so gives 1.
  return parse_decimal(rest).value_or(1);
}

const std::vector<Relationship>* find_package_part(const RelationshipMap& relationships,
                                                   std::string_view part_path) {
  const auto found = relationships.find(std::string(part_path));
  return found == relationships.end() ? nullptr : &found->second;
}

PathSet reachable_parts(const RelationshipMap& relationships, const PathSet& excluded) {
  PathSet reached;
  std::vector<std::string> stack{std::string()};
  while (!stack.empty()) {
    // Moved out before the pop, because the pushes below may reuse or reallocate the stack's
    // storage.
    const std::string path = std::move(stack.back());
    stack.pop_back();
    const std::vector<Relationship>* list = find_package_part(relationships, path);
    if (list == nullptr) continue;
    for (const Relationship& relationship : *list) {
      if (!relationship.resolved_target) continue;
      const std::string& target = *relationship.resolved_target;
      // An excluded part is not entered either, so parts that only it leads to stay out of the
      // result.
      if (excluded.contains(target)) continue;
      // Only a first insertion is pushed, so each part is expanded once and cycles end.
      if (reached.insert(target).second) stack.push_back(target);
    }
  }
  return reached;
}

bool is_relationships_part(std::string_view part_path) {
  if (!part_path.ends_with(".rels")) return false;
  return part_path.starts_with("_rels/") || part_path.find("/_rels/") != std::string_view::npos;
}

std::string content_type_part_name(std::string_view part_path) {
  std::string out("/");
  out += part_path;
  return out;
}

}  // namespace vmq::pptx::write
