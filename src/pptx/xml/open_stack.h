// The stack of what is open during a parse (elements, their names): a push
// or pop is a few instructions inline, and growing is the rare call.
#pragma once

#include <cstddef>
#include <vector>

namespace vmq::pptx::xml {

template <class T>
class OpenStack {
 public:
  explicit OpenStack(size_t reserved) : items_(reserved) {}

  [[gnu::always_inline]] void push_back(const T& item) {
    if (size_ == items_.size()) [[unlikely]] grow();
    items_[size_++] = item;
  }
  [[gnu::always_inline]] void pop_back() { --size_; }
  const T& back() const { return items_[size_ - 1]; }
  const T& operator[](size_t i) const { return items_[i]; }
  // Drops the items from `size` on.
  void truncate(size_t size) { size_ = size < size_ ? size : size_; }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

 private:
  [[gnu::noinline]] void grow() { items_.resize(items_.size() * 2 + 1); }

  std::vector<T> items_;  // slots; the first size_ are in use
  size_t size_ = 0;
};

}  // namespace vmq::pptx::xml
