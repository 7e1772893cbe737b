// Data-label settings, the labels of single points with their rich-text
// runs, and the per-point overrides of a series.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_styles.h"

namespace vmq::pptx {

// One piece of a point label's rich text: literal text, or a field whose
// type ("VALUE", "CATEGORYNAME", ...) chart drawing fills in.
struct ChartLabelRun {
  enum class Kind : uint8_t { Text, Field };
  Kind kind = Kind::Text;
  std::string value;

  bool operator==(const ChartLabelRun&) const = default;
};

struct ChartPointLabel;

struct ChartDataLabels {
  std::optional<bool> deleted;  // "delete"
  std::optional<bool> show_value;
  std::optional<bool> show_category_name;
  std::optional<bool> show_series_name;
  std::optional<bool> show_percent;
  std::optional<bool> show_legend_key;
  std::optional<bool> show_bubble_size;
  std::optional<std::string> separator;
  std::optional<std::string> position;
  std::optional<std::string> number_format;
  std::optional<ChartTextProperties> text;
  std::optional<std::vector<ChartPointLabel>> points;

  bool operator==(const ChartDataLabels&) const;
};

struct ChartPointLabel {
  std::optional<double> index;
  std::optional<std::string> text;
  std::optional<std::vector<ChartLabelRun>> runs;  // only when the text holds a field
  ChartDataLabels labels;

  bool operator==(const ChartPointLabel&) const = default;
};

inline bool ChartDataLabels::operator==(const ChartDataLabels& o) const {
  return deleted == o.deleted && show_value == o.show_value && show_category_name == o.show_category_name &&
         show_series_name == o.show_series_name && show_percent == o.show_percent &&
         show_legend_key == o.show_legend_key && show_bubble_size == o.show_bubble_size &&
         separator == o.separator && position == o.position && number_format == o.number_format &&
         text == o.text && points == o.points;
}

struct ChartPoint {
  std::optional<double> index;
  std::optional<double> explosion;  // percent of the radius
  std::string color;

  bool operator==(const ChartPoint&) const = default;
};

}  // namespace vmq::pptx
