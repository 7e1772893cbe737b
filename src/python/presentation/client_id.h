// Client ids of collaborative sessions.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vmq::python {

// An even id below 2^53 from the system's cryptographic random source (1 when
// the draw is 0), or the random source's error text.
std::variant<std::uint64_t, std::string> generate_client_id();

// The id kept from eight random bytes read as a little-endian integer.
std::uint64_t client_id_from_random(std::uint64_t random_bits);

}  // namespace vmq::python
