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

// Whether `name` is safe and already its own normal form, so that
// normalize_part_path(name) would give it back unchanged; nearly every entry
// name is, and is checked this way without a copy.
bool is_normal_part_path(std::string_view name);

}  // namespace vmq::opc
