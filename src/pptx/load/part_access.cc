#include "pptx/load/part_access.h"

#include <limits>
#include <unordered_set>

#include "pptx/read/source_index/subtree_scanner.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

opc::PackageResult<ParsedTree> parse_part(const opc::PartLookup& lookup, std::string_view name,
                                          ParseBudget& budget) {
  const opc::PackagePart* part = lookup.find(name);
  if (!part) return opc::PackageError::missing_part(std::string(name));
  return parse_shared_xml_tree(part->bytes, name, budget);
}

std::vector<std::string> collect_part_paths(const std::vector<std::string>& listed,
                                            const std::vector<opc::PackagePart>& entries,
                                            std::string_view prefix) {
  std::vector<std::string> result;
  std::unordered_set<std::string_view> taken;
  for (const std::string& path : listed) {
    if (taken.insert(path).second) result.push_back(path);
  }
  for (const opc::PackagePart& entry : entries) {
    std::string_view name = entry.path;
    if (!name.starts_with(prefix) || name.size() < 4 || !name.ends_with(".xml")) continue;
    if (taken.insert(name).second) result.push_back(entry.path);
  }
  return result;
}

namespace {

// Magnitude of a digits-only text, or none on overflow past `max`.
std::optional<uint64_t> parse_digits(std::string_view digits, uint64_t max) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<int64_t> parse_decimal_i64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  std::optional<uint64_t> magnitude = parse_digits(text, negative ? kMaxPositive + 1 : kMaxPositive);
  if (!magnitude) return std::nullopt;
  if (!negative) return static_cast<int64_t>(*magnitude);
  if (*magnitude == kMaxPositive + 1) return std::numeric_limits<int64_t>::min();
  return -static_cast<int64_t>(*magnitude);
}

std::optional<int32_t> parse_decimal_i32(std::string_view text) {
  std::optional<int64_t> value = parse_decimal_i64(text);
  if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::optional<uint32_t> parse_decimal_u32(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  std::optional<uint64_t> value = parse_digits(text, std::numeric_limits<uint32_t>::max());
  if (!value) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

std::optional<int64_t> read_extent_attribute(const XmlElement* element, std::string_view name) {
  if (!element) return std::nullopt;
  const XmlString* text = read::attribute_named(*element, name);
  if (!text) return std::nullopt;
  std::optional<int64_t> value = parse_decimal_i64(*text);
  if (!value || *value < 1 || *value > 1000000000000000) return std::nullopt;
  return value;
}

bool attribute_is_on(const XmlElement& element, std::string_view name) {
  const XmlString* value = read::attribute_named(element, name);
  if (!value) return true;
  return !(*value == "false" || *value == "off" || *value == "0");
}

const XmlString* relationship_id_of(const XmlElement& element) {
  if (const XmlString* id = read::attribute_named(element, "r:id")) return id;
  return get_attribute_local(element, "id");
}

std::optional<std::string> relationship_target_of(const Relationships& relationships,
                                                  const XmlElement& element) {
  const XmlString* id = relationship_id_of(element);
  if (!id) return std::nullopt;
  for (const Relationship& relationship : relationships) {
    if (relationship.id == *id) return relationship.resolved_target;
  }
  return std::nullopt;
}

const Relationship* first_relationship_ending(const Relationships& relationships,
                                              std::string_view suffix) {
  for (const Relationship& relationship : relationships) {
    if (std::string_view(relationship.relationship_type).ends_with(suffix)) return &relationship;
  }
  return nullptr;
}

const Relationships& relationships_of(const RelationshipMap& map, std::string_view part) {
  static const Relationships kNone;
  auto found = map.find(std::string(part));
  return found == map.end() ? kNone : found->second;
}

bool holds_connector(const XmlElement& root) {
  // An explicit stack: input controls the depth. Leaf elements (most of a
  // part) are checked without being pushed.
  std::vector<const XmlElement*> pending;
  pending.reserve(64);  // room for what a typical part leaves pending, so it seldom grows
  pending.push_back(&root);
  while (!pending.empty()) {
    const XmlElement* element = pending.back();
    pending.pop_back();
    for (const XmlNode& child : element->children) {
      const XmlElement* child_element = child.as_element();
      if (!child_element) continue;
      if (read::names_connector(child_element->name)) return true;
      if (!child_element->children.empty()) pending.push_back(child_element);
    }
  }
  return false;
}

}  // namespace vmq::pptx::load
