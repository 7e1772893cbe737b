// EditError: the one error value of the deck document and the editing
// engine. Kinds are numbered; the binding maps them to exception classes by
// number, so the order of the enumeration is part of the interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vmq::edit {

enum class EditErrorKind : uint8_t {
  InvalidClientId = 0,
  Parse = 1,
  InvalidDeckState = 2,
  CrdtUpdate = 3,
  CrdtStateVector = 4,
  SlideNotFound = 5,
  ShapeNotFound = 6,
  StoryNotFound = 7,
  CommentNotFound = 8,
  InvalidComment = 9,
  IndexOutOfRange = 10,
  RangeCrossesParagraph = 11,
  InvalidGeometry = 12,
  InvalidAdjustment = 13,
  InvalidText = 14,
  ObserverFailed = 15,
  JsonBoundary = 16,
  Write = 17,
};

struct EditError {
  EditErrorKind kind = EditErrorKind::InvalidDeckState;
  // The message, or the id of the missing object, by kind.
  std::string text;
  // InvalidClientId: the id; IndexOutOfRange: index and length;
  // RangeCrossesParagraph: start and end.
  uint64_t first = 0;
  uint64_t second = 0;

  static EditError invalid_client_id(uint64_t id) { return {EditErrorKind::InvalidClientId, {}, id, 0}; }
  static EditError index_out_of_range(uint32_t index, uint32_t length) {
    return {EditErrorKind::IndexOutOfRange, {}, index, length};
  }
  static EditError range_crosses_paragraph(uint32_t start, uint32_t end) {
    return {EditErrorKind::RangeCrossesParagraph, {}, start, end};
  }
  static EditError with_text(EditErrorKind kind, std::string text) { return {kind, std::move(text), 0, 0}; }
  static EditError deck_state(std::string message) {
    return with_text(EditErrorKind::InvalidDeckState, std::move(message));
  }

  bool operator==(const EditError&) const = default;
};

// The error's display text ("invalid deck state: ...").
std::string fmt_edit_error(const EditError& error);

// Result of an operation that yields a value or an EditError.
template <typename T>
class EditResult {
 public:
  EditResult(T value) : state_(std::move(value)) {}
  EditResult(EditError error) : state_(std::move(error)) {}
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const EditError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, EditError> state_;
};

// Success or an EditError.
using EditStatus = std::optional<EditError>;

// Refuses the first code point XML 1.0 cannot carry. Invalid UTF-8 is
// refused too (reported as U+FFFE), since no such text can be written to a part.
EditStatus check_xml_text(std::string_view utf8);

}  // namespace vmq::edit
