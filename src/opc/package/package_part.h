// One part of a package: its path and its complete content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vmq::opc {

struct PackagePart {
  std::string path;
  std::vector<uint8_t> bytes;

  bool operator==(const PackagePart&) const = default;
};

}  // namespace vmq::opc
