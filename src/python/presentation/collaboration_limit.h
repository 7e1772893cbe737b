// The largest update, in bytes, apply_update takes; exported to Python as
// MAX_COLLABORATION_BYTES.
#pragma once

#include <cstddef>

namespace vmq::python {

inline constexpr std::size_t kMaxCollaborationBytes = std::size_t{64} << 20;

}  // namespace vmq::python
