// A map from names to values in one array, for the name tables a package
// builds once per open: entry names seen, parts by name. Keys are views the
// caller keeps alive and never empty; the first value given for a name stays.
// Open addressing with linear probing in a power-of-two table kept at most
// half full, so a lookup touches a slot or two and a build allocates once.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace vmq::opc {

template <typename Value>
class FlatNameMap {
 public:
  FlatNameMap() = default;
  // Room for `count` names without growing.
  explicit FlatNameMap(size_t count) { rebuild(capacity_for(count)); }

  // Adds `name` (non-empty) unless present; returns whether it was added.
  bool insert(std::string_view name, Value value) {
    if ((size_ + 1) * 2 > slots_.size()) rebuild(capacity_for(size_ + 1));
    Slot& slot = slots_[probe(name)];
    if (!slot.name.empty()) return false;
    slot.name = name;
    slot.value = value;
    ++size_;
    return true;
  }

  // The value stored for `name`, or null.
  const Value* find(std::string_view name) const {
    if (size_ == 0 || name.empty()) return nullptr;
    const Slot& slot = slots_[probe(name)];
    return slot.name.empty() ? nullptr : &slot.value;
  }

  size_t size() const { return size_; }

 private:
  struct Slot {
    std::string_view name;  // empty: free
    Value value{};
  };

  static size_t capacity_for(size_t count) {
    size_t capacity = 8;
    while (capacity < count * 2) capacity *= 2;
    return capacity;
  }

  // The slot holding `name`, or the free one where it would go.
  size_t probe(std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    size_t at = std::hash<std::string_view>{}(name) & mask;
    while (!slots_[at].name.empty() && slots_[at].name != name) at = (at + 1) & mask;
    return at;
  }

  void rebuild(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& slot : old) {
      if (!slot.name.empty()) slots_[probe(slot.name)] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace vmq::opc
