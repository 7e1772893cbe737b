#include "pptx/read/shape/placeholder_match.h"

#include <string_view>

namespace vmq::pptx {
namespace {

std::string_view normalized_type(const Placeholder& placeholder) {
  if (!placeholder.placeholder_type) return "body";
  std::string_view type = *placeholder.placeholder_type;
  if (type == "obj") return "body";
  if (type == "ctrTitle") return "title";
  return type;
}

bool is_singleton(std::string_view type) {
  return type == "dt" || type == "ftr" || type == "hdr" || type == "title" || type == "sldNum";
}

}  // namespace

bool placeholder_type_eq(const Placeholder& a, const Placeholder& b) {
  std::string_view type_a = normalized_type(a);
  std::string_view type_b = normalized_type(b);
  if (is_singleton(type_a) || is_singleton(type_b)) return type_a == type_b;
  if (a.index && b.index) return *a.index == *b.index;
  return type_a == type_b;
}

}  // namespace vmq::pptx
