// Session ids: one per opening of a deck, printed in the deck's version
// token so that tokens of two openings never compare equal by accident.
#pragma once

#include <cstdint>

namespace vmq::edit {

// Mixes the count of sessions opened before, the client id and the wall
// clock (nanoseconds since the epoch) with splitmix64 steps.
uint64_t mix_session_id(uint64_t opened_before, uint64_t client_id, uint64_t time_ns);

// A fresh id: takes the next value of the process-wide open counter and the
// current time.
uint64_t next_session_id(uint64_t client_id);

}  // namespace vmq::edit
