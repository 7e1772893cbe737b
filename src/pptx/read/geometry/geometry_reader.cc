#include "pptx/read/geometry/geometry_reader.h"

#include <cmath>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/geometry/guide_formula.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {

std::optional<ShapeSize> read_shape_size(const XmlElement* sp_pr) {
  if (!sp_pr) return std::nullopt;
  const XmlElement* xfrm = child_named(*sp_pr, "xfrm");
  const XmlElement* ext = xfrm ? child_named(*xfrm, "ext") : nullptr;
  auto cx = read_i64_attribute(ext, "cx");
  auto cy = read_i64_attribute(ext, "cy");
  if (!cx || !cy || *cx <= 0 || *cy <= 0) return std::nullopt;
  return ShapeSize{static_cast<double>(*cx), static_cast<double>(*cy)};
}

std::string read_geometry_name(const XmlElement* sp_pr) {
  if (!sp_pr) return "rect";
  if (const XmlElement* preset = child_named(*sp_pr, "prstGeom")) {
    if (const XmlString* name = attribute_named(*preset, "prst")) return name->str();
  }
  if (child_named(*sp_pr, "custGeom")) return "custom";
  return "rect";
}

AdjustValues read_adjust_values(const XmlElement* sp_pr, std::optional<ShapeSize> size) {
  AdjustValues values;
  if (!sp_pr) return values;
  const XmlElement* preset = child_named(*sp_pr, "prstGeom");
  const XmlElement* list = preset ? child_named(*preset, "avLst") : nullptr;
  if (!list) return values;
  // Most lists only give numbers ("val 50000"); the predefined names are
  // built only when some formula may look one up.
  bool uses_names = false;
  for_each_child_element(*list, [&](const XmlElement& gd) {
    if (uses_names || local_part(gd.name) != "gd") return;
    const XmlString* formula = attribute_named(gd, "fmla");
    if (formula && attribute_named(gd, "name") && formula_uses_names(*formula)) uses_names = true;
  });
  GuideEnvironment environment;
  if (size && uses_names) environment = predefined_guide_environment(size->width, size->height);
  for_each_child_element(*list, [&](const XmlElement& gd) {
    if (local_part(gd.name) != "gd") return;
    const XmlString* name = attribute_named(gd, "name");
    const XmlString* formula = attribute_named(gd, "fmla");
    if (!name || !formula) return;
    auto result = evaluate_guide_formula(*formula, environment);
    if (!result) return;
    environment.insert_or_assign(name->str(), *result);
    double divisor = 0;
    if (result->exponent == 0) {
      divisor = 100000;
    } else if (size) {
      divisor = std::pow(std::min(size->width, size->height), result->exponent);
    } else {
      return;  // a length without a shape size has no fraction
    }
    double scaled = result->number / divisor;
    if (std::isfinite(scaled)) values.insert_or_assign(name->str(), scaled);
  });
  return values;
}

}  // namespace vmq::pptx::read
