/*
 * Copies a parsed XML tree into a tree of elements alone, then answers lookups on it by local
 * name, attribute and text. build_chart_tree comes first, and its nodes only point at the
 * XmlElement they were made from, so the XML must outlive the tree and the views that attribute
 * and value_of return. A miss comes back as null or none, and the overloads that take a pointer
 * pass a null node through, so lookups can be chained without checks in between.
 */
#include "pptx/read/chart/chart_node.h"

#include <utility>

#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::chart {
namespace {

// nodes_left is shared by reference through the whole recursion, so a large branch uses up the
// budget of whatever follows it in document order.
void fill_children(ChartNode& node, size_t level, size_t& nodes_left) {
  if (level >= kMaxChartLevels) return;
  size_t count = 0;
  for (const XmlNode& child : node.element->children) count += child.is_element() ? 1 : 0;
  // The cap keeps a very wide element from reserving room for nodes the budget will not allow.
  node.children.reserve(count < nodes_left ? count : nodes_left);
  for (const XmlNode& child : node.element->children) {
    const XmlElement* element = child.as_element();
    if (!element) continue;
    if (nodes_left == 0) return;
    --nodes_left;
    ChartNode& made = node.children.emplace_back();
    made.element = element;
    made.local = read::local_part(element->name);
    // Bounded by kMaxChartLevels.
    fill_children(made, level + 1, nodes_left);
  }
}

// Depth 1 stands for the node's own children, so a match 64 levels down is found and a deeper one
// is not. A match deep inside the first child wins over a sibling that stands after that child.
const ChartNode* search(const ChartNode& node, std::string_view local, size_t depth) {
  if (depth > kMaxSearchDepth) return nullptr;
  for (const ChartNode& child : node.children) {
    if (child.local == local) return &child;
    if (const ChartNode* found = search(child, local, depth + 1)) return found;
  }
  return nullptr;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The code point starting at `i` and its length; invalid bytes count as one
// non-space unit.
char32_t decode_at(std::string_view s, size_t i, size_t& length) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  length = 1;
  if (c < 0x80) return c;
  size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (need == 0 || i + need > s.size()) return 0xFFFD;
  // The mask keeps the payload bits of the lead byte. For E2 80 83, need is 3 and the mask 0x0F
  // leaves 2; the next two bytes turn that into 0x80 and then 0x2003, which is a space.
  char32_t cp = c & (0x3F >> (need - 1));
  for (size_t k = 1; k < need; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  length = need;
  return cp;
}

}  // namespace

ChartNode build_chart_tree(const XmlElement& root) {
  ChartNode tree;
  tree.element = &root;
  tree.local = read::local_part(root.name);
  size_t nodes_left = kMaxChartNodes;
  fill_children(tree, 0, nodes_left);
  return tree;
}

const ChartNode* first_child(const ChartNode& node, std::string_view local) {
  for (const ChartNode& child : node.children) {
    if (child.local == local) return &child;
  }
  return nullptr;
}

const ChartNode* first_child(const ChartNode* node, std::string_view local) {
  return node ? first_child(*node, local) : nullptr;
}

bool has_child(const ChartNode& node, std::string_view local) { return first_child(node, local) != nullptr; }

const ChartNode* find_descendant(const ChartNode& node, std::string_view local) { return search(node, local, 1); }

const ChartNode* at_or_below(const ChartNode* node, std::string_view local) {
  if (!node) return nullptr;
  if (node->local == local) return node;
  return find_descendant(*node, local);
}

std::optional<std::string_view> attribute(const ChartNode& node, std::string_view name) {
  const XmlString* found = read::attribute_named(*node.element, name);
  if (!found) return std::nullopt;
  return std::string_view(*found);
}

std::optional<std::string_view> value_of(const ChartNode& node) {
  // A "val" that is there but empty still wins; only a missing one leads to the second name.
  if (auto val = attribute(node, "val")) return val;
  return attribute(node, "c:val");
}

std::optional<std::string_view> value_of(const ChartNode* node) {
  if (!node) return std::nullopt;
  return value_of(*node);
}

std::optional<std::string_view> child_value(const ChartNode& node, std::string_view local) {
  return value_of(first_child(node, local));
}

// Reads the source element, not node.children, so the limits on the tree do not shorten the text.
std::string node_text(const ChartNode& node) {
  std::string out;
  collect_text(*node.element, out);
  return out;
}

std::string_view trim_text(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t length = 0;
    if (!is_unicode_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    size_t length = 0;
    const char32_t c = decode_at(text, start, length);
    // A code point that does not end exactly at end has stray continuation bytes after it. With
    // "a", a space and a lone 0x80, the step back lands on the space, whose length of 1 falls
    // short of end, so nothing is cut.
    if (start + length != end || !is_unicode_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace vmq::pptx::chart
