// Immutable bytes with shared ownership: a view plus whatever keeps the
// viewed memory alive. Copies are cheap and share the bytes, so a part read
// straight out of a package's source buffer, or inflated once, is never
// copied again on its way into the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmq::opc {

class SharedBytes {
 public:
  using value_type = uint8_t;
  using const_iterator = const uint8_t*;
  using iterator = const_iterator;

  SharedBytes() = default;
  // Views `size` bytes at `data`, which `owner` keeps alive.
  SharedBytes(std::shared_ptr<const void> owner, const uint8_t* data, size_t size)
      : owner_(std::move(owner)), data_(size ? data : nullptr), size_(size) {}

  // Owning forms that adopt a buffer without copying its bytes, for tests,
  // decoded text and anything built in memory.
  SharedBytes(std::vector<uint8_t> bytes) { adopt(std::move(bytes)); }
  SharedBytes(std::string bytes) { adopt(std::move(bytes)); }
  SharedBytes(const char* text) : SharedBytes(std::string(text)) {}
  SharedBytes(std::initializer_list<uint8_t> bytes) : SharedBytes(std::vector<uint8_t>(bytes)) {}

  // A private copy of `bytes`, in one allocation left uninitialised before
  // the copy fills it.
  static SharedBytes copy_of(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    std::shared_ptr<uint8_t[]> buffer = std::make_shared_for_overwrite<uint8_t[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    const uint8_t* data = buffer.get();
    return SharedBytes(std::move(buffer), data, bytes.size());
  }

  // The whole of a shared buffer (empty for null), sharing its ownership.
  static SharedBytes of(std::shared_ptr<const std::vector<uint8_t>> buffer) {
    if (!buffer) return {};
    const uint8_t* data = buffer->data();
    const size_t size = buffer->size();
    return SharedBytes(std::move(buffer), data, size);
  }

  // `count` bytes from `offset`, sharing this owner; the caller keeps the
  // range inside these bytes.
  SharedBytes slice(size_t offset, size_t count) const { return SharedBytes(owner_, data() + offset, count); }

  // What keeps the bytes alive (null for none).
  const std::shared_ptr<const void>& owner() const { return owner_; }

  const uint8_t* data() const { return data_ ? data_ : kNoBytes; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  uint8_t operator[](size_t index) const { return data()[index]; }

  std::span<const uint8_t> span() const { return {data(), size_}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size_}; }
  operator std::span<const uint8_t>() const { return span(); }
  operator std::string_view() const { return view(); }

  // True when both view the very same memory, not merely equal bytes.
  bool same_memory(const SharedBytes& other) const { return data() == other.data() && size_ == other.size_; }

  // Equality compares content, wherever the bytes live.
  friend bool operator==(const SharedBytes& a, const SharedBytes& b) { return a.view() == b.view(); }
  friend bool operator==(const SharedBytes& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const SharedBytes& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const SharedBytes& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const SharedBytes& a, std::span<const uint8_t> b) { return a == view_of(b); }
  friend bool operator==(const SharedBytes& a, const std::vector<uint8_t>& b) { return a == view_of(b); }

 private:
  static inline constexpr uint8_t kNoBytes[1] = {0};

  static std::string_view view_of(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  template <typename Buffer>
  void adopt(Buffer&& bytes) {
    if (bytes.empty()) return;
    auto held = std::make_shared<const std::remove_cvref_t<Buffer>>(std::forward<Buffer>(bytes));
    data_ = reinterpret_cast<const uint8_t*>(held->data());
    size_ = held->size();
    owner_ = std::move(held);
  }

  std::shared_ptr<const void> owner_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vmq::opc
