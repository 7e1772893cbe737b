#include "pptx/xml/plain_start_tag.h"

#include <cstring>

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

bool sort_plain_attributes(XmlAttribute* attributes, size_t count) {
  // Short lists: insertion in byte order, meeting any repeated name on the
  // way. The items borrow every byte they view and own nothing, so each
  // moves as a copy of its bytes.
  for (size_t i = 1; i < count; ++i) {
    const std::string_view name = attributes[i].name.view();
    alignas(XmlAttribute) unsigned char moving[sizeof(XmlAttribute)];
    std::memcpy(moving, static_cast<const void*>(attributes + i), sizeof(XmlAttribute));
    size_t j = i;
    for (; j > 0; --j) {
      const int order = compare_names(name, attributes[j - 1].name.view());
      if (order == 0) return false;
      if (order > 0) break;
      std::memcpy(static_cast<void*>(attributes + j), static_cast<const void*>(attributes + j - 1), sizeof(XmlAttribute));
    }
    std::memcpy(static_cast<void*>(attributes + j), moving, sizeof(XmlAttribute));
  }
  return true;
}

}  // namespace vmq::pptx::xml
