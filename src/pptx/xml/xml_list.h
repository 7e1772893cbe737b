// The array type of the element tree: a vector whose storage either belongs
// to it (the heap, as std::vector's would) or is borrowed from the arena of
// a parsed tree. Borrowed storage is never freed by the list; it outlives the
// list because the tree's root owns the arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "pptx/xml/arena.h"

namespace vmq::pptx {

// Moves `from` into the raw storage `to` and ends `from`'s lifetime. The
// element tree overloads this for nodes that must move shallowly between
// two places of the same tree.
template <class T>
void relocate_item(T& from, T* to) noexcept {
  ::new (static_cast<void*>(to)) T(std::move(from));
  from.~T();
}

template <class T>
class XmlList {
 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = T*;
  using const_iterator = const T*;

  XmlList() noexcept = default;
  XmlList(const XmlList& other) {
    reserve(other.size());
    try {
      for (const T& item : other) {
        ::new (static_cast<void*>(data_ + size_)) T(item);
        ++size_;  // only once the item stands
      }
    } catch (...) {
      release();  // no destructor runs for a constructor that throws
      throw;
    }
  }
  // Owned storage changes hands; borrowed storage stays with the tree it
  // belongs to, so its items are moved one by one into storage of our own.
  XmlList(XmlList&& other) noexcept {
    if (other.owned()) {
      take(other);
      return;
    }
    reserve(other.size());
    for (T& item : other) ::new (static_cast<void*>(data_ + size_++)) T(std::move(item));
    other.clear();
  }
  XmlList& operator=(const XmlList& other) {
    if (this != &other) {
      XmlList copy(other);  // before anything is destroyed: `other` may live inside us
      release();
      take(copy);
    }
    return *this;
  }
  XmlList& operator=(XmlList&& other) noexcept {
    if (this != &other) {
      XmlList moved(std::move(other));
      release();
      take(moved);
    }
    return *this;
  }
  ~XmlList() { release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_ & kCapacityMask; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T* cbegin() const { return data_; }
  const T* cend() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& at(size_t i) {
    if (i >= size_) throw std::out_of_range("XmlList::at");
    return data_[i];
  }
  const T& at(size_t i) const {
    if (i >= size_) throw std::out_of_range("XmlList::at");
    return data_[i];
  }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(size_t wanted) {
    if (wanted > capacity()) reallocate(wanted);
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ < capacity()) [[likely]] {
      T* item = construct(data_ + size_, std::forward<Args>(args)...);
      ++size_;
      return *item;
    }
    return emplace_back_grown(std::forward<Args>(args)...);
  }

 private:
  // Out of line, so the usual append stays small enough to inline.
  template <class... Args>
  [[gnu::noinline]] T& emplace_back_grown(Args&&... args) {
    // Built before the old items move: the arguments may refer to one.
    const uint32_t grown = checked_capacity(grown_capacity(size_ + 1));
    T* fresh = static_cast<T*>(::operator new(grown * sizeof(T)));
    try {
      construct(fresh + size_, std::forward<Args>(args)...);
    } catch (...) {
      ::operator delete(static_cast<void*>(fresh));  // the list stays as it was
      throw;
    }
    adopt(fresh, grown);
    return data_[size_++];
  }

 public:
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void pop_back() { data_[--size_].~T(); }
  void clear() noexcept {
    for (size_t i = size_; i > 0; --i) data_[i - 1].~T();
    size_ = 0;
  }

  template <class... Args>
  T* emplace(const T* position, Args&&... args) {
    const size_t at = static_cast<size_t>(position - data_);
    emplace_back(std::forward<Args>(args)...);
    // Rotate the new last item into place, one relocation a step.
    if (at + 1 < size_) {
      alignas(T) unsigned char slot[sizeof(T)];
      T* parked = reinterpret_cast<T*>(slot);
      relocate_item(data_[size_ - 1], parked);
      for (size_t i = size_ - 1; i > at; --i) relocate_item(data_[i - 1], data_ + i);
      relocate_item(*parked, data_ + at);
    }
    return data_ + at;
  }
  T* insert(const T* position, const T& item) { return emplace(position, item); }
  T* insert(const T* position, T&& item) { return emplace(position, std::move(item)); }
  T* erase(const T* position) { return erase(position, position + 1); }
  T* erase(const T* first, const T* last) {
    const size_t from = static_cast<size_t>(first - data_);
    const size_t to = static_cast<size_t>(last - data_);
    if (from == to) return data_ + from;
    for (size_t i = from; i < to; ++i) data_[i].~T();
    for (size_t i = to; i < size_; ++i) relocate_item(data_[i], data_ + from + (i - to));
    size_ -= static_cast<uint32_t>(to - from);
    return data_ + from;
  }
  // Drops every item the predicate holds for, keeping the others in order;
  // returns how many went. The predicate must not throw.
  template <class Predicate>
  size_t erase_if(Predicate predicate) noexcept {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
      if (predicate(static_cast<const T&>(data_[i]))) {
        data_[i].~T();
        continue;
      }
      if (kept != i) relocate_item(data_[i], data_ + kept);
      ++kept;
    }
    const size_t removed = size_ - kept;
    size_ = static_cast<uint32_t>(kept);
    return removed;
  }
  template <class Iterator>
  void assign(Iterator first, Iterator last) {
    XmlList fresh;
    for (; first != last; ++first) fresh.emplace_back(*first);
    release();
    take(fresh);
  }

  friend bool operator==(const XmlList& a, const XmlList& b) {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i)
      if (!(a.data_[i] == b.data_[i])) return false;
    return true;
  }

  // ---- for the parser and the tree's own moves ----

  // Gives an empty list `count` slots of storage borrowed from `arena`.
  void borrow_storage(XmlArena& arena, size_t count) {
    if (data_ != nullptr) release();  // a new list (the parser's case) has nothing to free
    data_ = arena.allocate<T>(count);
    capacity_ = checked_capacity(count) | kBorrowedBit;
  }
  // Moves in `count` items from `items`, relocating them shallowly into
  // storage borrowed from `arena`; the list must be empty.
  void relocate_from(T* items, size_t count, XmlArena& arena) {
    borrow_storage(arena, count);
    for (size_t i = 0; i < count; ++i) relocate_item(items[i], data_ + i);
    size_ = static_cast<uint32_t>(count);
  }
  // Relocates `count` items from `items` onto the end, into capacity the
  // list already has (borrow_storage gives it).
  void append_relocated(T* items, size_t count) noexcept {
    for (size_t i = 0; i < count; ++i) relocate_item(items[i], data_ + size_ + i);
    size_ += static_cast<uint32_t>(count);
  }
  // Makes an empty list without storage the owner of `count` items built in
  // place at `items`, storage borrowed from the arena that holds them.
  void adopt_borrowed(T* items, size_t count) {
    data_ = items;
    size_ = checked_capacity(count);
    capacity_ = size_ | kBorrowedBit;
  }
  // Forgets the items from `new_size` on, whose lifetime already ended.
  void forget_tail(size_t new_size) { size_ = static_cast<uint32_t>(new_size); }
  // Takes `other`'s storage as it is, borrowed or not.
  void take(XmlList& other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  bool owned() const { return (capacity_ & kBorrowedBit) == 0; }

 private:
  // Aggregates (an attribute) are built with braces: not every compiler
  // this builds with takes parentheses for them yet.
  template <class... Args>
  static T* construct(T* at, Args&&... args) {
    if constexpr (std::is_aggregate_v<T>) return ::new (static_cast<void*>(at)) T{std::forward<Args>(args)...};
    else return ::new (static_cast<void*>(at)) T(std::forward<Args>(args)...);
  }

  static constexpr uint32_t kBorrowedBit = uint32_t{1} << 31;
  static constexpr uint32_t kCapacityMask = kBorrowedBit - 1;

  static uint32_t checked_capacity(size_t count) {
    if (count > kCapacityMask) throw std::length_error("XmlList too long");
    return static_cast<uint32_t>(count);
  }
  size_t grown_capacity(size_t wanted) const {
    size_t grown = capacity() < 4 ? 4 : capacity() * 2;
    if (grown > kCapacityMask) grown = kCapacityMask;
    if (grown < wanted) grown = wanted;
    return grown;
  }
  // Moves the items into `fresh` (room for `count`) and frees owned storage.
  void adopt(T* fresh, size_t count) noexcept {
    for (size_t i = 0; i < size_; ++i) relocate_item(data_[i], fresh + i);
    if (owned()) ::operator delete(static_cast<void*>(data_));
    data_ = fresh;
    capacity_ = static_cast<uint32_t>(count);
  }
  void reallocate(size_t count) {
    const uint32_t checked = checked_capacity(count);
    adopt(static_cast<T*>(::operator new(count * sizeof(T))), checked);
  }
  void release() noexcept {
    clear();
    // Most lists of a tree are empty: they make no call.
    if (owned() && data_ != nullptr) ::operator delete(static_cast<void*>(data_));
    data_ = nullptr;
    capacity_ = 0;
  }

  T* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;  // high bit: storage borrowed
};

// Lists of lists move by handing their storage over.
template <class U>
void relocate_item(XmlList<U>& from, XmlList<U>* to) noexcept {
  (::new (static_cast<void*>(to)) XmlList<U>())->take(from);
  from.~XmlList<U>();
}

}  // namespace vmq::pptx
