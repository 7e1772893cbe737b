// A proposal: an agent's staged edit set, what it changes on the deck it
// was staged against, and the error of the proposal operations.
#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "edit/error/edit_error.h"
#include "edit/requests/proposal_edit.h"
#include "edit/shapes/shape_record.h"

namespace vmq::edit {

// A place an edit touches: a slide (its notes) or a shape on it. Ordered by
// slide id byte by byte, then the slide itself before its shapes, then
// shape ids byte by byte.
struct ChangeKey {
  std::string slideId;
  std::optional<std::string> shapeId;
  auto operator<=>(const ChangeKey&) const = default;
};

// One key's state on the deck before the edits and after them. A shape's
// text is its stories' paragraphs joined by line feeds; a slide's is its
// notes. The shape records are those of the snapshots the change was
// listed from, shared with them (a snapshot's records never change once
// shared: its slide list copies a shared record before any change);
// null for a slide.
struct ProposalChange {
  std::shared_ptr<const ShapeRecord> before;
  std::shared_ptr<const ShapeRecord> after;
  std::string slideId;
  std::optional<std::string> shapeId;
  std::string oldText;
  std::string newText;
};

struct Proposal {
  std::string id;  // "p1", "p2", ...
  std::string agentId;
  std::optional<std::string> note;
  std::vector<ProposalEdit> edits;
  std::vector<ProposalChange> changes;    // listed when staged
  std::vector<std::string> staleTargets;  // empty in the store; set on the copies reported
};

// The failures of the proposal operations beside the engine's own.
struct ProposalNotFound {
  std::string id;  // "no proposal {}"
};
struct ProposalStale {
  std::vector<std::string> targets;  // "stale proposal targets: {}"
};
struct ProposalInvalid {
  std::string reason;  // "invalid proposal: {}"
};
using ProposalError = std::variant<EditError, ProposalNotFound, ProposalStale, ProposalInvalid>;

template <typename T>
class ProposalResult {
 public:
  ProposalResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  ProposalResult(ProposalError error) : state_(std::in_place_index<1>, std::move(error)) {}
  ProposalResult(EditError error) : state_(std::in_place_index<1>, std::move(error)) {}
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const ProposalError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, ProposalError> state_;
};

}  // namespace vmq::edit
