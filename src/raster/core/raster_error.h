// RasterError: the one error of a raster pass. Its text is what the binding
// raises; an allocation failure is its own kind so that the binding can
// answer it as MemoryError instead of a render failure.
#pragma once

#include <string>
#include <utility>
#include <optional>
#include <variant>

namespace vmq::raster {

enum class RasterErrorKind : unsigned char { Failure, OutOfMemory };

struct RasterError {
  RasterErrorKind kind = RasterErrorKind::Failure;
  std::string text;

  static RasterError failure(std::string text) { return {RasterErrorKind::Failure, std::move(text)}; }
  // A text short enough to need no allocation of its own.
  static RasterError out_of_memory() { return {RasterErrorKind::OutOfMemory, "out of memory"}; }
  bool operator==(const RasterError&) const = default;
};

// A value or the error that stopped it.
template <typename T>
class RasterResult {
 public:
  RasterResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  RasterResult(RasterError error) : state_(std::in_place_index<1>, std::move(error)) {}
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const RasterError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, RasterError> state_;
};

// Success or the error: the result of a painter that draws and returns nothing.
using RasterStatus = std::optional<RasterError>;

}  // namespace vmq::raster
