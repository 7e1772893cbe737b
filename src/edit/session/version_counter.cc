/*
 * Turns commit events into version steps and ties an observer's registration to the life of one
 * owning object. Id 0 marks a subscription that holds nothing, which is how a move leaves its
 * source.
 */
#include "edit/session/version_counter.h"

#include <utility>

namespace vmq::edit {

bool transaction_changed_document(const crdt::TransactionEvent& event) {
  return !event.delete_set.empty() || event.before_state != event.after_state;
}

void count_version_on_change(std::atomic<uint64_t>& counter, const crdt::TransactionEvent& event) {
  if (transaction_changed_document(event)) counter.fetch_add(1, std::memory_order_acq_rel);
}

ObserverSubscription::ObserverSubscription(ObserverSubscription&& other) noexcept
    : doc_(std::move(other.doc_)), id_(std::exchange(other.id_, 0)) {}

ObserverSubscription& ObserverSubscription::operator=(ObserverSubscription&& other) noexcept {
  if (this != &other) {
    // The observer held so far goes first, while doc_ still points to its document.
    if (doc_ && id_ != 0) doc_->unobserve(id_);
    doc_ = std::move(other.doc_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

ObserverSubscription::~ObserverSubscription() {
  if (doc_ && id_ != 0) doc_->unobserve(id_);
}

}  // namespace vmq::edit
