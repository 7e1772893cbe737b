#include "edit/batch/sorted_keys.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vmq::edit {
namespace {

// One value of the text: [begin, end), and for an object or array its
// members (for objects, key spans beside them).
struct Node {
  size_t begin = 0;
  size_t end = 0;
  char kind = 0;  // '{', '[' or 0 for a scalar
  std::vector<uint32_t> members;       // node indexes
  std::vector<std::string_view> keys;  // objects: the quoted key of each member
};

// The end of the string starting at `at` (its opening quote).
size_t string_end(std::string_view text, size_t at) {
  size_t i = at + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

size_t scalar_end(std::string_view text, size_t at) {
  if (text[at] == '"') return string_end(text, at);
  size_t i = at;
  while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
  return i;
}

// Builds the node table without recursion; node 0 is the root.
std::vector<Node> parse_nodes(std::string_view text) {
  std::vector<Node> nodes;
  std::vector<uint32_t> open;  // containers being read
  size_t i = 0;
  std::string_view pending_key;
  bool have_key = false;  // a key was read and waits for its value
  auto add = [&](Node node) {
    have_key = false;
    const auto index = static_cast<uint32_t>(nodes.size());
    if (!open.empty()) {
      Node& parent = nodes[open.back()];
      parent.members.push_back(index);
      if (parent.kind == '{') parent.keys.push_back(pending_key);
    }
    nodes.push_back(std::move(node));
    return index;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == ',') {
      ++i;
      continue;
    }
    if (c == '}' || c == ']') {
      if (open.empty()) break;
      nodes[open.back()].end = ++i;
      open.pop_back();
      if (open.empty()) break;
      continue;
    }
    if (!open.empty() && nodes[open.back()].kind == '{' && c == '"' && !have_key) {
      const size_t key_end = string_end(text, i);
      pending_key = text.substr(i, key_end - i);
      have_key = true;
      i = key_end + 1;  // past the colon
      continue;
    }
    if (c == '{' || c == '[') {
      Node node;
      node.begin = i;
      node.kind = c;
      open.push_back(add(std::move(node)));
      ++i;
      continue;
    }
    Node node;
    node.begin = i;
    node.end = scalar_end(text, i);
    i = node.end;
    add(std::move(node));
    if (open.empty()) break;
  }
  return nodes;
}

}  // namespace

void append_with_sorted_keys(std::string_view compact, std::string& out) {
  if (compact.empty()) return;
  std::vector<Node> nodes = parse_nodes(compact);
  for (Node& node : nodes) {
    if (node.kind != '{' || node.members.size() < 2) continue;
    std::vector<uint32_t> order(node.members.size());
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      // Compare the keys' contents, the closing quote after all else.
      return node.keys[a].substr(1, node.keys[a].size() - 2) < node.keys[b].substr(1, node.keys[b].size() - 2);
    });
    std::vector<uint32_t> members;
    std::vector<std::string_view> keys;
    for (uint32_t k : order) {
      members.push_back(node.members[k]);
      keys.push_back(node.keys[k]);
    }
    node.members = std::move(members);
    node.keys = std::move(keys);
  }
  // Emit depth first with an explicit stack of (node, next member).
  out.reserve(out.size() + compact.size());
  std::vector<std::pair<uint32_t, size_t>> stack{{0, 0}};
  while (!stack.empty()) {
    auto& [index, next] = stack.back();
    const Node& node = nodes[index];
    if (node.kind == 0) {
      out.append(compact.substr(node.begin, node.end - node.begin));
      stack.pop_back();
      continue;
    }
    if (next == 0) out += node.kind;
    if (next == node.members.size()) {
      out += node.kind == '{' ? '}' : ']';
      stack.pop_back();
      continue;
    }
    if (next > 0) out += ',';
    if (node.kind == '{') {
      out.append(node.keys[next]);
      out += ':';
    }
    const uint32_t child = node.members[next++];
    stack.push_back({child, 0});
  }
}

}  // namespace vmq::edit
