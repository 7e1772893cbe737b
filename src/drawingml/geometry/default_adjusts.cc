// Default adjust values per preset, in the adjust map's units (document value
// / 100000, angles included).
#include <initializer_list>
#include <iterator>

#include "drawingml/geometry/preset_geometry.h"
#include "drawingml/geometry/single/builders.h"

namespace vmq::drawingml {
namespace {

struct GuideDefault {
  std::string_view guide;  // empty: unused slot
  double value = 0;
};
struct Entries {
  GuideDefault guides[5];  // unused slots stay empty

  constexpr Entries(std::initializer_list<GuideDefault> list) {
    size_t i = 0;
    for (const GuideDefault& g : list) {
      if (i < std::size(guides)) guides[i++] = g;
    }
  }
};

struct DefaultRow {
  std::string_view names[6];  // unused slots stay empty
  Entries values;
};

// Looked up before the star names.
constexpr DefaultRow kPrimaryDefaults[] = {
    {{"plus", "donut", "hexagon", "trapezoid", "parallelogram", "cube"}, {{"adj", 0.25}}},
    {{"octagon"}, {{"adj", 0.29289}}},
    {{"chevron", "homePlate", "triangle", "isosTriangle"}, {{"adj", 0.5}}},
    {{"roundRect", "foldedCorner"}, {{"adj", 0.16667}}},
    {{"noSmoking"}, {{"adj", 0.1875}}},
    {{"corner", "upArrow", "downArrow", "leftArrow", "rightArrow"}, {{"adj1", 0.5}, {"adj2", 0.5}}},
    {{"ribbon", "ribbon2"}, {{"adj1", 0.16667}, {"adj2", 0.5}}},
    {{"bentArrow"}, {{"adj1", 0.25}, {"adj2", 0.25}, {"adj3", 0.25}, {"adj4", 0.4375}}},
    {{"mathMultiply"}, {{"adj1", 0.2352}}},
    {{"ellipseRibbon"}, {{"adj1", 0.25}, {"adj2", 0.5}, {"adj3", 0.125}}},
    {{"cloudCallout", "wedgeEllipseCallout", "wedgeRectCallout"},
     {{"adj1", -0.20833}, {"adj2", 0.625}}},
    {{"wedgeRoundRectCallout"}, {{"adj1", -0.20833}, {"adj2", 0.625}, {"adj3", 0.16667}}},
    {{"arc"}, {{"adj1", 162.0}, {"adj2", 0.0}}},
    {{"leftBrace", "rightBrace"}, {{"adj1", 0.08333}, {"adj2", 0.5}}},
    {{"swooshArrow"}, {{"adj1", 0.25}, {"adj2", 0.16667}}},
    {{"circularArrow"},
     {{"adj1", 0.125}, {"adj2", 11.42319}, {"adj3", 204.57681}, {"adj4", 108.0}, {"adj5", 0.125}}},
};

PresetAdjusts to_map(const Entries& values) {
  PresetAdjusts out;
  for (const GuideDefault& entry : values.guides) {
    if (!entry.guide.empty()) out.emplace(entry.guide, entry.value);
  }
  return out;
}

}  // namespace

PresetAdjusts preset_default_adjusts(std::string_view name) {
  for (const DefaultRow& row : kPrimaryDefaults) {
    for (std::string_view candidate : row.names) {
      if (!candidate.empty() && candidate == name) return to_map(row.values);
    }
  }
  // Every table name is matched above, so the later lookup of the remaining
  // names can never hit; only the star names are left.
  if (std::optional<preset::StarGeometry> star = preset::parse_star_name(name)) {
    return to_map(Entries{{"adj", star->default_adj}});
  }
  return {};
}

}  // namespace vmq::drawingml
