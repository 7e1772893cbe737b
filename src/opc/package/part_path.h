// The rule that decides whether a ZIP entry name or part path is safe, and
// its normal form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vmq::opc {

// Backslashes become '/', empty and "." segments are dropped and the rest is
// joined with single '/'. None for a name that is absolute ("/x"), starts
// with a drive letter ("c:"), holds a ".." segment anywhere or has no
// segment left.
std::optional<std::string> normalize_part_path(std::string_view name);

}  // namespace vmq::opc
