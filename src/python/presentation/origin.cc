#include "python/presentation/origin.h"

namespace vmq::python {

namespace {
constexpr const char* kOriginNames[] = {"local", "agent", "remote", "system"};
}

const char* origin_name(Origin origin) { return kOriginNames[static_cast<int>(origin)]; }

std::optional<Origin> origin_from_name(std::string_view lowercased) {
  for (int i = 0; i < 4; ++i) {
    if (lowercased == kOriginNames[i]) return static_cast<Origin>(i);
  }
  return std::nullopt;
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace vmq::python
