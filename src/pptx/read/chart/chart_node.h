// The element tree every chart reader works on: one node per element of a
// chart part, bounded in count and depth, with the lookups the readers make
// (by local name, exact and case-sensitive; namespaces are not consulted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::chart {

struct ChartNode {
  const XmlElement* element = nullptr;
  std::string_view local;  // the element's local name
  std::vector<ChartNode> children;
};

inline constexpr size_t kMaxChartNodes = 500000;  // child nodes per tree (the root is free)
inline constexpr size_t kMaxChartLevels = 256;    // an element at this level gets no children
inline constexpr size_t kMaxSearchDepth = 64;     // levels a descendant search goes down

// Builds the tree depth-first in document order. Once the node budget is
// spent, no further child is made anywhere.
ChartNode build_chart_tree(const XmlElement& root);

// What the readers of one chart part share: the theme its colours resolve
// against, and the series and points that may still be read.
struct ChartReadContext {
  const drawingml::ThemeColorsView* theme = nullptr;
  uint64_t series_left = 1024;
  uint64_t points_left = 200000;

  void take_points(uint64_t count) { points_left = count >= points_left ? 0 : points_left - count; }
};

// The first child with this local name.
const ChartNode* first_child(const ChartNode& node, std::string_view local);
const ChartNode* first_child(const ChartNode* node, std::string_view local);
bool has_child(const ChartNode& node, std::string_view local);
// The first match below the node (not the node itself), pre-order, at most
// kMaxSearchDepth levels down.
const ChartNode* find_descendant(const ChartNode& node, std::string_view local);
// The node itself when its name matches, else find_descendant.
const ChartNode* at_or_below(const ChartNode* node, std::string_view local);

// An attribute by exact qualified name.
std::optional<std::string_view> attribute(const ChartNode& node, std::string_view name);
// The node's value: attribute "val", or "c:val" when it has no "val".
std::optional<std::string_view> value_of(const ChartNode& node);
std::optional<std::string_view> value_of(const ChartNode* node);
// The value of the first child with this local name.
std::optional<std::string_view> child_value(const ChartNode& node, std::string_view local);

// All text inside the element, in document order.
std::string node_text(const ChartNode& node);
// Unicode white space removed at both ends.
std::string_view trim_text(std::string_view text);

}  // namespace vmq::pptx::chart
