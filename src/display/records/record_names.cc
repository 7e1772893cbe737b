// The texts of the records' enumerations and kinds, as the JSON form and
// the painters name them.
#include "display/records/paint.h"
#include "display/records/primitive.h"
#include "display/records/text_records.h"

namespace vmq::display {

// Linear leaves the switch by break and shares the final return, so a value outside the
// enumeration also reads as "linear". With no default label, a compiler that checks switches can
// report a newly added type that has no case.
std::string_view gradient_type_name(GradientType type) {
  switch (type) {
    case GradientType::radial: return "radial";
    case GradientType::rectangular: return "rectangular";
    case GradientType::path: return "path";
    case GradientType::linear: break;
  }
  return "linear";
}

std::string_view text_align_name(TextAlign align) {
  switch (align) {
    case TextAlign::center: return "center";
    case TextAlign::right: return "right";
    case TextAlign::justify: return "justify";
    case TextAlign::left: break;
  }
  return "left";
}

std::string_view text_anchor_name(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::center: return "center";
    case TextAnchor::bottom: return "bottom";
    case TextAnchor::top: break;
  }
  return "top";
}

std::string_view Primitive::kind() const {
  // The texts must stand in the order of the alternatives of PrimitiveContent, because
  // content.index() picks the entry. The assertion below catches a missing or extra text, but not
  // two that have been swapped.
  static constexpr std::string_view kKinds[] = {"shape", "image", "textBox", "placeholder", "chart", "table"};
  static_assert(std::size(kKinds) == std::variant_size_v<PrimitiveContent>);
  return kKinds[content.index()];
}

}  // namespace vmq::display
