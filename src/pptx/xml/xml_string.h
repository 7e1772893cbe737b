// The string type of the element tree: names, attribute values and texts.
//
// A parsed tree's strings are views of bytes its root's arena holds (the
// part's bytes, copied once, and whatever decoding produced), so building and
// tearing the tree down copies and frees none of them. Strings made by hand,
// or copied out of a tree, own their bytes on the heap. A borrowed string
// only ever moves shallowly inside the tree that holds its bytes: an ordinary
// move or copy gives an owned string, so nothing taken out of a tree can
// outlive the bytes it points to.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vmq::pptx {

class XmlString {
 public:
  // Selects the shallow move that keeps a borrowed string borrowed.
  struct Relocate {};

  XmlString() noexcept = default;
  XmlString(std::string_view text) { assign_owned(text); }  // NOLINT: strings convert as std::string does
  XmlString(const std::string& text) : XmlString(std::string_view(text)) {}  // NOLINT
  XmlString(const char* text) : XmlString(std::string_view(text)) {}         // NOLINT
  XmlString(const XmlString& other) { assign_owned(other.view()); }
  XmlString(XmlString&& other) {
    if (other.owned_) steal(other);
    else assign_owned(other.view());
  }
  XmlString(Relocate, XmlString&& other) noexcept { steal(other); }
  XmlString& operator=(const XmlString& other) {
    if (this != &other) {
      XmlString copy(other);
      swap(copy);
    }
    return *this;
  }
  XmlString& operator=(XmlString&& other) {
    if (this != &other) {
      XmlString moved(std::move(other));
      swap(moved);
    }
    return *this;
  }
  XmlString& operator=(std::string_view text) {
    XmlString copy(text);
    swap(copy);
    return *this;
  }
  XmlString& operator=(const std::string& text) { return *this = std::string_view(text); }
  XmlString& operator=(const char* text) { return *this = std::string_view(text); }
  ~XmlString() {
    if (owned_) delete[] data_;
  }

  // A view of bytes the caller keeps alive for as long as the string. Made
  // as a prvalue, so it reaches its place without a move (which would copy).
  static XmlString borrowed(std::string_view text) { return XmlString(BorrowTag{}, text); }
  // Makes this string a view of `text`, as borrowed() does, in place.
  [[gnu::always_inline]] void set_borrowed(std::string_view text) {
    const uint32_t size = checked_size(text.size());
    release();
    data_ = text.data();
    size_ = size;
  }
  // Shallow: `other` is left empty, and a borrowed string stays borrowed.
  void relocate_from(XmlString& other) noexcept {
    if (this == &other) return;
    release();
    steal(other);
  }

  std::string_view view() const noexcept { return {data_, size_}; }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  std::string str() const { return std::string(data_, size_); }

  const char* data() const noexcept { return data_; }
  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const char* begin() const noexcept { return data_; }
  const char* end() const noexcept { return data_ + size_; }
  char operator[](size_t i) const noexcept { return data_[i]; }
  bool owns_bytes() const noexcept { return owned_; }

  void clear() noexcept {
    release();
    data_ = "";
    size_ = 0;
  }
  void swap(XmlString& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(owned_, other.owned_);
  }

  // Readers test prefixes in place; anything else of std::string_view goes
  // through view().
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }

  friend bool operator==(const XmlString& a, const XmlString& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const XmlString& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const XmlString& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const XmlString& a, const char* b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const XmlString& a, const XmlString& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const XmlString& a, std::string_view b) noexcept { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(const XmlString& a, const std::string& b) noexcept {
    return a.view() <=> std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const XmlString& a, const char* b) noexcept {
    return a.view() <=> std::string_view(b);
  }

 private:
  struct BorrowTag {};
  XmlString(BorrowTag, std::string_view text) : data_(text.data()), size_(checked_size(text.size())) {}

  [[noreturn, gnu::noinline, gnu::cold]] static void refuse_long_string() {
    throw std::length_error("XmlString too long");
  }
  [[gnu::always_inline]] static uint32_t checked_size(size_t size) {
    if (size > UINT32_MAX) [[unlikely]] refuse_long_string();
    return static_cast<uint32_t>(size);
  }
  void assign_owned(std::string_view text) {
    if (text.empty()) return;
    const uint32_t size = checked_size(text.size());
    char* bytes = new char[size];
    std::memcpy(bytes, text.data(), size);
    data_ = bytes;
    size_ = size;
    owned_ = true;
  }
  void steal(XmlString& other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    owned_ = other.owned_;
    other.data_ = "";
    other.size_ = 0;
    other.owned_ = false;
  }
  void release() noexcept {
    if (owned_) delete[] data_;
    owned_ = false;
  }

  const char* data_ = "";
  uint32_t size_ = 0;
  bool owned_ = false;
};

}  // namespace vmq::pptx
