// The failure of a ZIP reading or writing step: a message for the caller to
// put into its own error text.
#pragma once

#include <string>
#include <variant>

namespace vmq::opc::zip {

struct ZipError {
  std::string message;
  bool operator==(const ZipError&) const = default;
};

template <typename T>
using ZipResult = std::variant<T, ZipError>;

}  // namespace vmq::opc::zip
