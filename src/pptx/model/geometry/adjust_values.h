// AdjustValues: preset-geometry guide values as fractions (the DrawingML
// value / 100000), keyed by guide name in ascending byte order ("adj10"
// sorts before "adj2"), each name once.
#pragma once

#include <map>
#include <string>

namespace vmq::pptx {

using AdjustValues = std::map<std::string, double>;

}  // namespace vmq::pptx
