#include "python/presentation/client_id.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace vmq::python {

std::uint64_t client_id_from_random(std::uint64_t random_bits) {
  // Bits 1 to 52: even, below 2^53, so every peer's id survives a trip
  // through a JavaScript number.
  const std::uint64_t id = random_bits & 0x1FFFFFFFFFFFFEull;
  return id == 0 ? 1 : id;
}

std::variant<std::uint64_t, std::string> generate_client_id() {
  unsigned char bytes[8];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      char buffer[256];
      return std::string(strerror_r(errno, buffer, sizeof buffer));
    }
    filled += static_cast<std::size_t>(got);
  }
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return client_id_from_random(value);
}

}  // namespace vmq::python
