// Session ids and the version token a deck reports ("<16 hex digits>-<n>").
#pragma once

#include <cstdint>
#include <string>

namespace vmq::python {

// A fresh id per call: a process-wide counter, the client id rotated by 32
// bits and the wall clock in nanoseconds, mixed by the SplitMix64 finaliser.
std::uint64_t next_session_id(std::uint64_t client_id);

std::string format_version_token(std::uint64_t session_id, std::uint64_t counter);

}  // namespace vmq::python
