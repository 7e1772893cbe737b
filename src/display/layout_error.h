// LayoutError: the one error of laying out a slide (and of registering a
// font face for it). Its texts are fixed; the binding raises them as they
// stand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vmq::display {

enum class LayoutErrorKind : uint8_t {
  SlideIndexOutsideDeck,  // payload: the index
  NoFontRegistered,
  FontError,      // payload: the font's message
  ResourceLimit,  // payload: which limit, e.g. "more than 20000 shapes"
};

// The render's limits, shared by every builder that counts against them.
inline constexpr uint64_t kMaxShapes = 20000;       // shape nodes and extra primitives
inline constexpr uint64_t kMaxTextLines = 100000;   // laid-out lines of one render

struct LayoutError {
  LayoutErrorKind kind = LayoutErrorKind::ResourceLimit;
  std::string text;
  uint64_t index = 0;

  static LayoutError slide_index_outside_deck(uint64_t index) {
    return {LayoutErrorKind::SlideIndexOutsideDeck, {}, index};
  }
  static LayoutError no_font_registered() { return {LayoutErrorKind::NoFontRegistered, {}, 0}; }
  static LayoutError font_error(std::string message) { return {LayoutErrorKind::FontError, std::move(message), 0}; }
  static LayoutError resource_limit(std::string what) {
    return {LayoutErrorKind::ResourceLimit, std::move(what), 0};
  }
  // "more than 20000 shapes"
  static LayoutError too_many_shapes();

  // "slide index 9 is outside the deck", "render resource limit exceeded: ...".
  std::string message() const;

  bool operator==(const LayoutError&) const = default;
};

// Success, or the error that ended the render.
using LayoutStatus = std::optional<LayoutError>;

// A value or a LayoutError.
template <typename T>
class LayoutResult {
 public:
  LayoutResult(T value) : state_(std::move(value)) {}
  LayoutResult(LayoutError error) : state_(std::move(error)) {}
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const LayoutError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, LayoutError> state_;
};

}  // namespace vmq::display
