// The version counter of a session: how many transactions changed the deck
// document since the session was assembled. Callers compare it to notice
// change; it only grows.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "crdt/doc/doc.h"

namespace vmq::edit {

// Shared with the document's observer, which runs inside every commit.
using VersionCounter = std::shared_ptr<std::atomic<uint64_t>>;

// Whether a committed transaction counts as a change: it deleted something
// (deleting leaves the state vector as it was) or its state vector moved.
bool transaction_changed_document(const crdt::TransactionEvent& event);

// The after-transaction observer: adds 1 for every changing transaction.
void count_version_on_change(std::atomic<uint64_t>& counter, const crdt::TransactionEvent& event);

// Keeps an after-transaction observer registered for as long as it lives.
class ObserverSubscription {
 public:
  ObserverSubscription() = default;
  ObserverSubscription(std::shared_ptr<crdt::Doc> doc, uint64_t id) : doc_(std::move(doc)), id_(id) {}
  ObserverSubscription(const ObserverSubscription&) = delete;
  ObserverSubscription& operator=(const ObserverSubscription&) = delete;
  ObserverSubscription(ObserverSubscription&& other) noexcept;
  ObserverSubscription& operator=(ObserverSubscription&& other) noexcept;
  ~ObserverSubscription();

 private:
  std::shared_ptr<crdt::Doc> doc_;
  uint64_t id_ = 0;
};

}  // namespace vmq::edit
