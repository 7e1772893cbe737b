// One part of a package: its path and its complete content.
#pragma once

#include <string>

#include "opc/package/shared_bytes.h"

namespace vmq::opc {

struct PackagePart {
  std::string path;
  // Shared and immutable: a stored entry views the package's source buffer.
  SharedBytes bytes;

  bool operator==(const PackagePart&) const = default;
};

}  // namespace vmq::opc
