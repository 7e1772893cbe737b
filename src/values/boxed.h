// An optional value kept on the heap: a model field that is large and often
// absent costs one pointer in its record instead of its full size. It reads
// like std::optional (has_value, *, ->, emplace, reset, value_or, nullopt)
// and compares by value, so a record holding it keeps its value semantics:
// copying a record copies the value, never shares it.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vmq {

template <typename T>
class Boxed {
 public:
  using value_type = T;

  Boxed() noexcept = default;
  Boxed(std::nullopt_t) noexcept {}  // NOLINT: reads like std::optional
  Boxed(const T& value) : value_(std::make_unique<T>(value)) {}             // NOLINT
  Boxed(T&& value) : value_(std::make_unique<T>(std::move(value))) {}       // NOLINT
  Boxed(const std::optional<T>& value) {                                    // NOLINT
    if (value) value_ = std::make_unique<T>(*value);
  }
  Boxed(std::optional<T>&& value) {  // NOLINT
    if (value) value_ = std::make_unique<T>(std::move(*value));
  }
  Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  ~Boxed() = default;

  Boxed& operator=(const Boxed& other) {
    if (this == &other) return *this;
    if (!other.value_) {
      value_.reset();
    } else if (value_) {
      *value_ = *other.value_;
    } else {
      value_ = std::make_unique<T>(*other.value_);
    }
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  Boxed& operator=(std::nullopt_t) noexcept {
    value_.reset();
    return *this;
  }
  template <typename U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Boxed> && std::is_constructible_v<T, U&&> &&
             std::is_assignable_v<T&, U&&>)
  Boxed& operator=(U&& value) {
    if (value_) {
      *value_ = std::forward<U>(value);
    } else {
      value_ = std::make_unique<T>(std::forward<U>(value));
    }
    return *this;
  }
  Boxed& operator=(const std::optional<T>& value) {
    if (value) return *this = *value;
    value_.reset();
    return *this;
  }
  Boxed& operator=(std::optional<T>&& value) {
    if (value) return *this = std::move(*value);
    value_.reset();
    return *this;
  }

  template <typename... Args>
  T& emplace(Args&&... args) {
    value_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *value_;
  }
  void reset() noexcept { value_.reset(); }

  bool has_value() const noexcept { return value_ != nullptr; }
  explicit operator bool() const noexcept { return value_ != nullptr; }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

  T& value() & {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  const T& value() const& {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  template <typename U>
  T value_or(U&& fallback) const& {
    return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }

  // The same value as a std::optional (a copy), for code written for one.
  std::optional<T> as_optional() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

  friend bool operator==(const Boxed& a, const Boxed& b) {
    if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
    return *a.value_ == *b.value_;
  }
  friend bool operator==(const Boxed& a, std::nullopt_t) noexcept { return !a.value_; }
  friend bool operator==(const Boxed& a, const T& b) { return a.value_ && *a.value_ == b; }
  friend bool operator==(const Boxed& a, const std::optional<T>& b) {
    if (!a.value_ || !b) return !a.value_ && !b;
    return *a.value_ == *b;
  }

 private:
  std::unique_ptr<T> value_;
};

}  // namespace vmq
