// UndoClock: the millisecond clock of a session's undo history. It starts at
// 1, follows the wall clock's forward steps and never goes back, so a wall
// clock set back cannot split or merge undo steps wrongly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "crdt/doc/doc.h"
#include "crdt/undo/undo_manager.h"

namespace vmq::edit {

// Milliseconds since the Unix epoch; 0 before it.
uint64_t system_clock_millis();

class UndoClock {
 public:
  using BaseClock = std::function<uint64_t()>;
  explicit UndoClock(BaseClock base = system_clock_millis);
  uint64_t now();
  // Follows another wall clock from now on; the reading goes on from where
  // it stands (tests drive the capture by a clock of their own).
  void set_base(BaseClock base);

 private:
  BaseClock base_;
  std::mutex lock_;
  uint64_t value_ = 1;
  uint64_t last_reading_ = 0;
};

inline constexpr uint64_t kUndoCaptureTimeoutMs = 500;

// The local origin of a client: its id as 8 bytes, most significant first.
std::string local_origin(uint64_t client_id);

// The undo manager of a deck document: the six roots, the local origin only,
// 500 ms capture, timed by `clock`. Null when the roots are missing or a
// transaction is open (the reason in *error).
std::unique_ptr<crdt::UndoManager> make_deck_undo_manager(crdt::Doc& doc, uint64_t client_id,
                                                          std::shared_ptr<UndoClock> clock, std::string* error);

// The next recorded local change starts a new undo step.
inline void apply_undo_barrier(crdt::UndoManager& undo) { undo.stop_capturing(); }

}  // namespace vmq::edit
