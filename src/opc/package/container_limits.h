// Fixed bounds on a package's ZIP container, the same for reading and writing
// so the writer never produces what the reader refuses.
#pragma once

#include <cstdint>

namespace vmq::opc {

inline constexpr uint64_t kMaxPackageEntries = 5000;
inline constexpr uint64_t kMaxInflatedBytes = 536870912;  // 512 MiB

}  // namespace vmq::opc
