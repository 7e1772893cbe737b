#include "edit/batch/sorted_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace vmq::edit {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

// One value of the text, [begin, end), in a flat table: containers link their
// members as a list (first, next), objects also note each member's quoted key.
// No value owns an allocation, so a large answer costs one table.
struct Node {
  uint32_t begin = 0;
  uint32_t end = 0;
  uint32_t key_begin = 0;  // the member's quoted key, when its parent is an object
  uint32_t key_size = 0;
  uint32_t first = kNone;  // containers: first member
  uint32_t last = kNone;   // containers: last member, while reading
  uint32_t next = kNone;   // the next member of the parent
  uint32_t count = 0;      // containers: members
  uint32_t parent = kNone;
  char kind = 0;           // '{', '[' or 0 for a scalar
  bool reordered = false;  // some object at or below this one changes order
};

// The end of the string starting at `at` (its opening quote): the first
// quote after it not escaped by an odd run of backslashes.
size_t string_end(std::string_view text, size_t at) {
  size_t i = at + 1;
  while (i < text.size()) {
    const void* quote = std::memchr(text.data() + i, '"', text.size() - i);
    if (quote == nullptr) break;
    const auto j = static_cast<size_t>(static_cast<const char*>(quote) - text.data());
    size_t backslashes = 0;
    while (j - 1 - backslashes > at && text[j - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return j + 1;
    i = j + 1;
  }
  return text.size();
}

size_t scalar_end(std::string_view text, size_t at) {
  if (text[at] == '"') return string_end(text, at);
  size_t i = at;
  while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
  return i;
}

class SortedWriter {
 public:
  explicit SortedWriter(std::string_view text) : text_(text) { nodes_.reserve(text.size() / 8 + 4); }

  void run(std::string& out) {
    parse();
    if (nodes_.empty()) return;
    sort_objects();
    emit(out);
  }

 private:
  // Builds the node table without recursion; node 0 is the root.
  void parse() {
    std::vector<uint32_t> open;  // containers being read
    size_t i = 0;
    uint32_t key_begin = 0, key_size = 0;
    bool have_key = false;  // a key was read and waits for its value
    auto add = [&](Node node) {
      const auto index = static_cast<uint32_t>(nodes_.size());
      if (!open.empty()) {
        Node& parent = nodes_[open.back()];
        node.parent = open.back();
        if (parent.kind == '{') {
          node.key_begin = key_begin;
          node.key_size = key_size;
        }
        if (parent.last == kNone) {
          parent.first = index;
        } else {
          nodes_[parent.last].next = index;
        }
        parent.last = index;
        ++parent.count;
      }
      have_key = false;
      nodes_.push_back(node);
      return index;
    };
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == ',') {
        ++i;
        continue;
      }
      if (c == '}' || c == ']') {
        if (open.empty()) break;
        nodes_[open.back()].end = static_cast<uint32_t>(++i);
        open.pop_back();
        if (open.empty()) break;
        continue;
      }
      if (!open.empty() && nodes_[open.back()].kind == '{' && c == '"' && !have_key) {
        const size_t key_end = string_end(text_, i);
        key_begin = static_cast<uint32_t>(i);
        key_size = static_cast<uint32_t>(key_end - i);
        have_key = true;
        i = key_end + 1;  // past the colon
        continue;
      }
      Node node;
      node.begin = static_cast<uint32_t>(i);
      if (c == '{' || c == '[') {
        node.kind = c;
        open.push_back(add(node));
        ++i;
        continue;
      }
      node.end = static_cast<uint32_t>(scalar_end(text_, i));
      i = node.end;
      add(node);
      if (open.empty()) break;
    }
  }

  // A key's contents: the closing quote sorts after all else.
  std::string_view key_of(const Node& node) const {
    return text_.substr(node.key_begin + 1, node.key_size >= 2 ? node.key_size - 2 : 0);
  }

  // Relinks each object's members in ascending key order (stable: equal keys
  // keep their order), leaving objects already in order as they are. Records
  // of one kind repeat one key sequence, so each sequence is ordered once and
  // its order reused.
  void sort_objects() {
    std::vector<uint32_t> members;
    std::vector<uint32_t> sorted;
    for (Node& node : nodes_) {
      if (node.kind != '{' || node.count < 2) continue;
      members.clear();
      uint64_t hash = 1469598103934665603ULL ^ node.count;
      for (uint32_t m = node.first; m != kNone; m = nodes_[m].next) {
        members.push_back(m);
        for (char c : key_of(nodes_[m])) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        hash = (hash ^ 0xFF) * 1099511628211ULL;  // the key's end
      }
      const KeyOrder* order = known_order(hash, members);
      if (order == nullptr) order = learn_order(hash, members);
      if (order->in_order) continue;
      node.reordered = true;
      sorted.clear();
      for (uint32_t k : order->permutation) sorted.push_back(members[k]);
      node.first = sorted.front();
      for (size_t k = 0; k + 1 < sorted.size(); ++k) nodes_[sorted[k]].next = sorted[k + 1];
      nodes_[sorted.back()].next = kNone;
    }
    // Members come after their container in the table, so one backward pass
    // carries the mark up to every enclosing container.
    for (size_t i = nodes_.size(); i-- > 1;) {
      if (nodes_[i].reordered) nodes_[nodes_[i].parent].reordered = true;
    }
  }

  // Emits depth first with an explicit stack of (container, next member);
  // a container whose members all keep their place is copied in one piece.
  void emit(std::string& out) const {
    out.reserve(out.size() + text_.size());
    struct Frame {
      uint32_t node;
      uint32_t member;
      bool started;
    };
    std::vector<Frame> stack{{0, kNone, false}};
    while (!stack.empty()) {
      Frame& frame = stack.back();
      const Node& node = nodes_[frame.node];
      if (node.kind == 0 || (!node.reordered && !frame.started && node.end > node.begin)) {
        out.append(text_.substr(node.begin, node.end - node.begin));
        stack.pop_back();
        continue;
      }
      if (!frame.started) {
        frame.started = true;
        out += node.kind;
        frame.member = node.first;
      } else if (frame.member == kNone) {
        out += node.kind == '{' ? '}' : ']';
        stack.pop_back();
        continue;
      } else {
        out += ',';
      }
      if (frame.member == kNone) continue;  // closes on the next turn
      const Node& member = nodes_[frame.member];
      if (node.kind == '{') {
        out.append(text_.substr(member.key_begin, member.key_size));
        out += ':';
      }
      const uint32_t child = frame.member;
      frame.member = member.next;
      stack.push_back({child, kNone, false});
    }
  }

  // A key sequence met before and the order that sorts it.
  struct KeyOrder {
    std::vector<std::string_view> keys;
    std::vector<uint32_t> permutation;  // sorted position -> member index
    bool in_order = false;
  };

  const KeyOrder* known_order(uint64_t hash, const std::vector<uint32_t>& members) const {
    const auto found = orders_.find(hash);
    if (found == orders_.end()) return nullptr;
    const KeyOrder& order = found->second;
    if (order.keys.size() != members.size()) return nullptr;
    for (size_t k = 0; k < members.size(); ++k) {
      if (order.keys[k] != key_of(nodes_[members[k]])) return nullptr;
    }
    return &order;
  }

  // Orders a key sequence; kept for reuse unless another sequence already
  // holds its hash (then it is ordered again each time it comes).
  const KeyOrder* learn_order(uint64_t hash, const std::vector<uint32_t>& members) {
    KeyOrder order;
    for (uint32_t m : members) order.keys.push_back(key_of(nodes_[m]));
    order.permutation.resize(members.size());
    for (uint32_t k = 0; k < order.permutation.size(); ++k) order.permutation[k] = k;
    const auto less = [&](uint32_t a, uint32_t b) { return order.keys[a] < order.keys[b]; };
    order.in_order = std::is_sorted(order.permutation.begin(), order.permutation.end(), less);
    if (!order.in_order) std::stable_sort(order.permutation.begin(), order.permutation.end(), less);
    auto [at, inserted] = orders_.try_emplace(hash, std::move(order));
    if (inserted) return &at->second;
    spare_ = std::move(order);
    return &spare_;
  }

  std::string_view text_;
  std::vector<Node> nodes_;
  std::unordered_map<uint64_t, KeyOrder> orders_;
  KeyOrder spare_;
};

}  // namespace

void append_with_sorted_keys(std::string_view compact, std::string& out) {
  if (compact.empty()) return;
  SortedWriter(compact).run(out);
}

}  // namespace vmq::edit
