#include "pptx/xml/plain_start_tag.h"

namespace vmq::pptx::xml {
namespace {

// Byte order of two names, -1, 0 or 1; names are short and mostly differ
// early, so a byte loop beats a call.
int compare_names(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

bool sort_plain_attributes(PlainAttribute* attributes, size_t count) {
  // Short lists: insertion in byte order, meeting any repeated name on the
  // way.
  for (size_t i = 1; i < count; ++i) {
    const PlainAttribute moving = attributes[i];
    size_t j = i;
    for (; j > 0; --j) {
      const int order = compare_names(moving.name, attributes[j - 1].name);
      if (order == 0) return false;
      if (order > 0) break;
      attributes[j] = attributes[j - 1];
    }
    attributes[j] = moving;
  }
  return true;
}

}  // namespace vmq::pptx::xml
