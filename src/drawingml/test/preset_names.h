// Every preset name the dispatchers know, for the table-wide tests.
#pragma once

#include <string_view>

namespace vmq::drawingml::testing {

inline constexpr std::string_view kSingleOutlineNames[] = {
    "rect", "textBox", "flowChartProcess", "flowChartDisplay", "flowChartPreparation",
    "flowChartMagneticTape", "flowChartMagneticDisk", "flowChartMagneticDrum",
    "flowChartInternalStorage", "flowChartManualOperation", "flowChartAlternateProcess",
    "flowChartPredefinedProcess", "line", "straightConnector1", "ellipse", "flowChartConnector",
    "diamond", "flowChartDecision", "triangle", "isosTriangle", "rtTriangle", "pentagon",
    "flowChartOffpageConnector", "heptagon", "decagon", "dodecagon", "hexagon", "octagon",
    "trapezoid", "parallelogram", "flowChartInputOutput", "flowChartManualInput", "roundRect",
    "flowChartTerminator", "chevron", "homePlate", "plus", "corner", "star4", "star5", "star6",
    "star7", "star8", "star10", "star12", "star16", "star24", "star32", "rightArrow",
    "leftArrow", "upArrow", "downArrow", "upDownArrow", "leftRightArrow", "bentArrow",
    "bentConnector2", "bentConnector3", "bentConnector4", "bentConnector5", "curvedConnector2",
    "curvedConnector3", "curvedConnector4", "curvedConnector5", "donut", "noSmoking",
    "foldedCorner", "mathMultiply", "ribbon", "ellipseRibbon", "wedgeEllipseCallout",
    "wedgeRoundRectCallout", "cloudCallout",
    // Multi-path presets that consist of one sub-path.
    "swooshArrow", "circularArrow", "wedgeRectCallout"};

inline constexpr std::string_view kMultiPathNames[] = {
    "arc",     "cube",        "foldedCorner",     "leftBrace",    "rightBrace",
    "ribbon2", "swooshArrow", "wedgeRectCallout", "cloudCallout", "circularArrow"};

inline constexpr std::string_view kGuideNames[] = {"adj",  "adj1", "adj2", "adj3",
                                                   "adj4", "adj5", "vf"};

}  // namespace vmq::drawingml::testing
