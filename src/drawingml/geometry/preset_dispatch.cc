// The single-outline preset dispatcher: a table of exact names, then the star
// names, then the multi-path presets that consist of one sub-path.
#include <algorithm>
#include <functional>

#include "drawingml/geometry/preset_geometry.h"
#include "drawingml/geometry/single/builders.h"

namespace vmq::drawingml {
namespace {

using preset::ArrowDirection;
using preset::box_scale;
using Builder = PathCommands (*)(const PresetAdjusts&, double aspect);

struct SinglePreset {
  std::string_view name;
  Builder build;
};

// Builders that ignore their arguments still take them so one table fits all.
constexpr SinglePreset kSinglePresets[] = {
    {"rect", [](const PresetAdjusts&, double) { return preset::rect_path(); }},
    {"line", [](const PresetAdjusts&, double) { return preset::line_path(); }},
    {"straightConnector1", [](const PresetAdjusts&, double) { return preset::line_path(); }},
    {"ellipse", [](const PresetAdjusts&, double) { return preset::ellipse_path(); }},
    {"diamond", [](const PresetAdjusts&, double) { return preset::diamond_path(); }},
    {"flowChartDecision", [](const PresetAdjusts&, double) { return preset::diamond_path(); }},
    {"triangle", [](const PresetAdjusts& a, double) { return preset::triangle_path(a); }},
    {"isosTriangle", [](const PresetAdjusts& a, double) { return preset::triangle_path(a); }},
    {"rtTriangle", [](const PresetAdjusts&, double) { return preset::right_triangle_path(); }},
    {"pentagon", [](const PresetAdjusts&, double) { return preset::regular_polygon_path(5); }},
    {"flowChartOffpageConnector",
     [](const PresetAdjusts&, double) { return preset::regular_polygon_path(5); }},
    {"heptagon", [](const PresetAdjusts&, double) { return preset::regular_polygon_path(7); }},
    {"decagon", [](const PresetAdjusts&, double) { return preset::regular_polygon_path(10); }},
    {"dodecagon", [](const PresetAdjusts&, double) { return preset::regular_polygon_path(12); }},
    {"hexagon", [](const PresetAdjusts& a, double r) { return preset::hexagon_path(a, r); }},
    {"octagon", [](const PresetAdjusts& a, double r) { return preset::octagon_path(a, r); }},
    {"trapezoid", [](const PresetAdjusts& a, double r) { return preset::trapezoid_path(a, r); }},
    {"parallelogram",
     [](const PresetAdjusts& a, double r) { return preset::parallelogram_path(a, r); }},
    {"flowChartInputOutput",
     [](const PresetAdjusts&, double) { return preset::slanted_quad_path(); }},
    {"flowChartManualInput",
     [](const PresetAdjusts&, double) { return preset::slanted_quad_path(); }},
    {"roundRect",
     [](const PresetAdjusts& a, double r) {
       return preset::round_rect_path(r, preset::read_guide(a, "adj", 0.16667, 0, 0.5));
     }},
    {"flowChartTerminator",
     [](const PresetAdjusts&, double r) { return preset::round_rect_path(r, 0.5); }},
    {"chevron", [](const PresetAdjusts& a, double r) { return preset::chevron_path(a, r, true); }},
    {"homePlate",
     [](const PresetAdjusts& a, double r) { return preset::chevron_path(a, r, false); }},
    {"plus", [](const PresetAdjusts& a, double r) { return preset::plus_path(a, r); }},
    {"corner",
     [](const PresetAdjusts& a, double r) { return preset::corner_path(box_scale(r), a); }},
    {"rightArrow",
     [](const PresetAdjusts& a, double r) {
       return preset::block_arrow_path(ArrowDirection::Right, a, r);
     }},
    {"leftArrow",
     [](const PresetAdjusts& a, double r) {
       return preset::block_arrow_path(ArrowDirection::Left, a, r);
     }},
    {"upArrow",
     [](const PresetAdjusts& a, double r) {
       return preset::block_arrow_path(ArrowDirection::Up, a, r);
     }},
    {"downArrow",
     [](const PresetAdjusts& a, double r) {
       return preset::block_arrow_path(ArrowDirection::Down, a, r);
     }},
    {"upDownArrow", [](const PresetAdjusts&, double) { return preset::up_down_arrow_path(); }},
    {"leftRightArrow",
     [](const PresetAdjusts&, double) { return preset::left_right_arrow_path(); }},
    {"bentArrow",
     [](const PresetAdjusts& a, double r) { return preset::bent_arrow_path(box_scale(r), a); }},
    {"bentConnector2",
     [](const PresetAdjusts& a, double) { return preset::bent_connector_path(2, a); }},
    {"bentConnector3",
     [](const PresetAdjusts& a, double) { return preset::bent_connector_path(3, a); }},
    {"bentConnector4",
     [](const PresetAdjusts& a, double) { return preset::bent_connector_path(4, a); }},
    {"bentConnector5",
     [](const PresetAdjusts& a, double) { return preset::bent_connector_path(5, a); }},
    {"curvedConnector2",
     [](const PresetAdjusts&, double) { return preset::curved_connector_path(2); }},
    {"curvedConnector3",
     [](const PresetAdjusts&, double) { return preset::curved_connector_path(3); }},
    {"curvedConnector4",
     [](const PresetAdjusts&, double) { return preset::curved_connector_path(4); }},
    {"curvedConnector5",
     [](const PresetAdjusts&, double) { return preset::curved_connector_path(5); }},
    {"donut",
     [](const PresetAdjusts& a, double r) { return preset::donut_path(box_scale(r), a); }},
    {"noSmoking",
     [](const PresetAdjusts& a, double r) { return preset::no_smoking_path(box_scale(r), a); }},
    {"foldedCorner",
     [](const PresetAdjusts& a, double r) {
       return preset::folded_corner_path(box_scale(r), a);
     }},
    {"mathMultiply",
     [](const PresetAdjusts& a, double r) {
       return preset::math_multiply_path(box_scale(r), a);
     }},
    {"ribbon",
     [](const PresetAdjusts& a, double r) { return preset::ribbon_path(box_scale(r), a); }},
    {"ellipseRibbon",
     [](const PresetAdjusts& a, double r) {
       return preset::ellipse_ribbon_path(box_scale(r), a);
     }},
    {"wedgeEllipseCallout",
     [](const PresetAdjusts& a, double r) {
       return preset::wedge_ellipse_callout_path(box_scale(r), a);
     }},
    {"wedgeRoundRectCallout",
     [](const PresetAdjusts& a, double r) {
       return preset::wedge_round_rect_callout_path(box_scale(r), a);
     }},
    {"cloudCallout",
     [](const PresetAdjusts& a, double r) {
       return preset::cloud_callout_path(box_scale(r), a);
     }},
};

// Names drawn exactly like another preset.
struct Alias {
  std::string_view name;
  std::string_view target;
};
constexpr Alias kAliases[] = {
    {"textBox", "rect"},
    {"flowChartProcess", "rect"},
    {"flowChartDisplay", "rect"},
    {"flowChartPreparation", "rect"},
    {"flowChartMagneticTape", "rect"},
    {"flowChartMagneticDisk", "rect"},
    {"flowChartMagneticDrum", "rect"},
    {"flowChartInternalStorage", "rect"},
    {"flowChartManualOperation", "rect"},
    {"flowChartAlternateProcess", "rect"},
    {"flowChartPredefinedProcess", "rect"},
    {"flowChartConnector", "ellipse"},
};

const SinglePreset* find_single(std::string_view name) {
  for (const Alias& alias : kAliases) {
    if (alias.name == name) {
      name = alias.target;
      break;
    }
  }
  for (const SinglePreset& entry : kSinglePresets) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

std::optional<PathCommands> preset_shape_paths(std::string_view name, const PresetAdjusts& adjusts,
                                               double aspect) {
  if (const SinglePreset* entry = find_single(name)) return entry->build(adjusts, aspect);
  if (name.starts_with("star")) {
    std::optional<preset::StarGeometry> star = preset::parse_star_name(name);
    if (!star) return std::nullopt;
    return preset::star_path(*star, adjusts);
  }
  std::optional<std::vector<PresetSubPath>> more = preset_shape_paths_more(name, adjusts, aspect);
  if (!more || more->size() != 1) return std::nullopt;
  return std::move(more->front().commands);
}

}  // namespace vmq::drawingml
