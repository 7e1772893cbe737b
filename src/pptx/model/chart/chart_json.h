// JSON forms of the chart records. Written compactly, keys in declaration
// order, absent optional members left out; numbers in their shortest form
// with ".0" when whole and null when not finite. Read back from an object
// (unknown keys skipped, a repeated key refused) or from an array whose
// later members may be left off where they have defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"
#include "pptx/model/chart/chart_space.h"

VMQ_JSON_DECLARE(vmq::pptx::ChartTextProperties)
VMQ_JSON_DECLARE(vmq::pptx::ChartLine)
VMQ_JSON_DECLARE(vmq::pptx::ChartMarker)
VMQ_JSON_DECLARE(vmq::pptx::ChartFillNone)
VMQ_JSON_DECLARE(vmq::pptx::ChartFillSolid)
VMQ_JSON_DECLARE(vmq::pptx::ChartFillPattern)
VMQ_JSON_DECLARE(vmq::pptx::ChartFillGradient)
VMQ_JSON_DECLARE(vmq::pptx::ChartFillUnsupported)
VMQ_JSON_DECLARE(vmq::pptx::ChartFill)
VMQ_JSON_DECLARE(vmq::pptx::ChartLegend)
VMQ_JSON_DECLARE(vmq::pptx::ChartManualLayout)
VMQ_JSON_DECLARE(vmq::pptx::ChartDataLabels)
VMQ_JSON_DECLARE(vmq::pptx::ChartPointLabel)
VMQ_JSON_DECLARE(vmq::pptx::ChartPoint)
VMQ_JSON_DECLARE(vmq::pptx::ChartSeries)
VMQ_JSON_DECLARE(vmq::pptx::ChartPlotGroup)
VMQ_JSON_DECLARE(vmq::pptx::ChartAxis)
VMQ_JSON_DECLARE(vmq::pptx::ChartAxes)
VMQ_JSON_DECLARE(vmq::pptx::ChartSpace)

namespace vmq::json {

// A run is an object with one key, "text" or "field", holding a string.
template <>
struct Codec<vmq::pptx::ChartLabelRun> {
  VMQ_JSON_CODEC_FUNCTIONS(vmq::pptx::ChartLabelRun);
};

// Numbers and nulls; a null is a gap (NaN), and a gap is written null.
template <>
struct Codec<vmq::pptx::ChartValueList> {
  VMQ_JSON_CODEC_FUNCTIONS(vmq::pptx::ChartValueList);
};

}  // namespace vmq::json

namespace vmq::pptx {

// Writers: each appends one compact JSON object to `out` and cannot fail.
void write_chart_series(const ChartSeries& series, std::string& out);
void write_chart_plot_group(const ChartPlotGroup& group, std::string& out);
void write_chart_axis(const ChartAxis& axis, std::string& out);
void write_chart_point(const ChartPoint& point, std::string& out);
void write_chart_data_labels(const ChartDataLabels& labels, std::string& out);
void write_chart_point_label(const ChartPointLabel& label, std::string& out);
void write_chart_label_run(const ChartLabelRun& run, std::string& out);
void write_chart_text_properties(const ChartTextProperties& text, std::string& out);
void write_chart_line(const ChartLine& line, std::string& out);

// Readers of whole texts; inside the package text the same codecs read the
// values in place.
json::Result<ChartSpace> read_chart_space_json_bytes(std::string_view bytes);
json::Result<ChartSeries> read_chart_series_json_bytes(std::string_view bytes);
json::Result<std::vector<ChartSeries>> read_chart_series_list_json_bytes(std::string_view bytes);
json::Result<ChartPlotGroup> read_chart_plot_group_json_bytes(std::string_view bytes);
json::Result<std::vector<ChartPlotGroup>> read_chart_plot_group_list_json_bytes(std::string_view bytes);
json::Result<ChartAxis> read_chart_axis_json_bytes(std::string_view bytes);
json::Result<std::vector<ChartPointLabel>> read_chart_point_label_list_json_bytes(std::string_view bytes);
json::Result<ChartFill> read_chart_fill_json_bytes(std::string_view bytes);

}  // namespace vmq::pptx
