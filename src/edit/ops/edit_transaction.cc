#include "edit/ops/edit_transaction.h"

namespace vmq::edit {

bool EditTransaction::wrote() const {
  // Every write either adds items (the state vector moves) or deletes some.
  return !txn_->delete_set().empty() || txn_->doc().state_vector() != txn_->before_state() ||
         !txn_->changed().empty();
}

EditResult<EditTransaction> begin_edit(EditSession& session, OriginKind origin) {
  auto txn = begin_origin_transaction(session, origin);
  if (!txn) return txn.error();
  return EditTransaction(session, origin, std::move(*txn));
}

namespace detail {

void fail_after_write(const EditError& error) {
  throw std::logic_error("an edit failed after it wrote to the deck: " + fmt_edit_error(error));
}

void close_undo_capture(EditSession& session) {
  if (auto failed = apply_undo_barrier(session)) {
    throw std::logic_error("the undo capture could not be closed: " + fmt_edit_error(*failed));
  }
}

}  // namespace detail
}  // namespace vmq::edit
