// Ids of rows made after bootstrap: "{prefix}:{client id}:{n}" with n from
// the session's atomic counter, so two ids of one session never collide and
// ids of different clients never meet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::edit {

std::string object_id(std::string_view prefix, uint64_t client_id, uint64_t number);

// Takes the next number of the session (anything with client_id() and
// take_object_number(), which is one atomic fetch-and-add).
template <typename Session>
std::string new_object_id(Session& session, std::string_view prefix) {
  const uint64_t number = session.take_object_number();
  return object_id(prefix, session.client_id(), number);
}

}  // namespace vmq::edit
