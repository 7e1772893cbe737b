// FontResult: a value or the FontStoreError that stopped it.
#pragma once

#include <utility>
#include <variant>

#include "text/font_store/font_store_error.h"

namespace vmq::text {

// Holds either a value or an error, and converts from both so that a function can return either
// directly. Test ok() first: reading the side that is not held throws std::bad_variant_access. The
// bool conversion reports success, not the value, so a held null pointer still counts as true.
template <typename T>
class FontResult {
 public:
  FontResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  FontResult(FontStoreError error) : state_(std::in_place_index<1>, std::move(error)) {}
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const FontStoreError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, FontStoreError> state_;
};

}  // namespace vmq::text
