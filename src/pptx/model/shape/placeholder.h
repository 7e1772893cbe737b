// Placeholder: the placeholder a shape fills, with the tokens exactly as
// the package states them (nothing is normalised here).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vmq::pptx {

struct Placeholder {
  std::optional<std::string> placeholder_type;  // "title", "body", "ctrTitle", ...
  std::optional<uint32_t> index;
  std::optional<std::string> orientation;
  std::optional<std::string> size;

  bool operator==(const Placeholder&) const = default;
};

}  // namespace vmq::pptx
