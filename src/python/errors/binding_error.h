// The one error value of every Python-facing operation.
//
// Engine components report failures as their own error values; the code that
// calls them turns each into one of these cases, and `map_engine_error`
// (exceptions.h) picks the Python exception class and message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vmq::python {

// The eighteen kinds of the editing engine's error, numbered as the engine
// numbers them.
enum class EditErrorKind : std::uint8_t {
  kInvalidClientId = 0,
  kParse = 1,
  kInvalidDeckState = 2,
  kCrdtUpdate = 3,
  kCrdtStateVector = 4,
  kSlideNotFound = 5,
  kShapeNotFound = 6,
  kStoryNotFound = 7,
  kCommentNotFound = 8,
  kInvalidComment = 9,
  kIndexOutOfRange = 10,
  kRangeCrossesParagraph = 11,
  kInvalidGeometry = 12,
  kInvalidAdjustment = 13,
  kInvalidText = 14,
  kObserverFailed = 15,
  kJsonBoundary = 16,
  kWrite = 17,
};

// A package error: its full text.
struct PackageFailure {
  std::string message;
};

// An editing-engine error: its kind and its full text ("slide s1 was not found").
// Proposal operations report engine errors the same way.
struct EngineFailure {
  EditErrorKind kind;
  std::string message;
};

struct ProposalNotFound {
  std::string proposal_id;
};

struct ProposalStale {
  std::vector<std::string> targets;
};

struct ProposalInvalid {
  std::string reason;
};

// A layout error: kind 0 carries `slide_index`, kinds 2 and 3 carry `text`.
struct LayoutFailure {
  enum class Kind : std::uint8_t {
    kSlideIndexOutsideDeck = 0,
    kNoFontRegistered = 1,
    kFont = 2,
    kResourceLimit = 3,
  };
  Kind kind;
  std::uint64_t slide_index = 0;
  std::string text;
};

// An export refusal: with `code` ("invalid-options", "limit-exceeded",
// "invalid-content") for a failure record, without it for a plain text.
struct ExportRefusal {
  std::optional<std::string> code;
  std::string message;
};

// A check of the binding itself; raised as PptxError with the text unchanged.
struct BindingText {
  std::string message;
};

// Memory ran out inside the engine; raised as MemoryError.
struct MemoryFailure {
  std::string message;
};

using BindingError = std::variant<PackageFailure, EngineFailure, ProposalNotFound, ProposalStale,
                                  ProposalInvalid, LayoutFailure, ExportRefusal, BindingText, MemoryFailure>;

// A value or the binding error that stopped it.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(BindingError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  BindingError& error() { return std::get<1>(state_); }

 private:
  std::variant<T, BindingError> state_;
};

}  // namespace vmq::python
