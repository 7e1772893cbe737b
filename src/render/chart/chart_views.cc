/*
 * Turns the parsed chart into the layout that the drawing code reads, with the inheritance of
 * label settings already settled. build_chart_layout drives it: it hands each series to
 * prepare_chart_series together with the label settings of its group, and each listed axis to
 * prepare_chart_axis. Label settings are merged field by field, from the nearest source to the
 * farthest. The layout keeps pointers into the parsed chart, which therefore has to outlive it.
 * The axis lookups search a layout's axes by id and return pointers into them, or null where the
 * match is missing or ambiguous.
 */
#include "render/chart/chart_views.h"

#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

namespace vmq::render::chart {

namespace {

// Caps how many point labels are read from each list, the series' own and the group's; entries
// past it have no effect.
constexpr size_t kMaxPointLabelsExamined = 4096;

uint8_t marker_symbol_code(const std::optional<std::string>& symbol) {
  static constexpr std::pair<std::string_view, uint8_t> kCodes[] = {
      {"auto", kMarkerAuto},   {"none", kMarkerNone},       {"circle", kMarkerCircle}, {"dash", kMarkerDash},
      {"diamond", kMarkerDiamond}, {"dot", kMarkerDot},     {"plus", kMarkerPlus},     {"square", kMarkerSquare},
      {"star", kMarkerStar},   {"triangle", kMarkerTriangle}, {"x", kMarkerX}};
  // A missing symbol and an unknown word share one code, for which draw_marker emits nothing. The
  // word none is different and has a code of its own.
  if (!symbol) return kMarkerUnknown;
  for (const auto& [text, code] : kCodes) {
    if (*symbol == text) return code;
  }
  return kMarkerUnknown;
}

// Tests whether a field is set, not whether it is true: a nearer source that says false hides a
// farther one that says true. Null sources are passed over.
template <typename T, typename Get>
std::optional<T> first_set(std::initializer_list<const pptx::ChartDataLabels*> sources, Get get) {
  for (const pptx::ChartDataLabels* s : sources) {
    if (s != nullptr) {
      if (const std::optional<T>& v = get(*s)) return v;
    }
  }
  return std::nullopt;
}

// A source whose text block lacks the field does not end the search, so the size may come from one
// source and the colour from another.
template <typename T, typename Get>
std::optional<T> first_text_field(std::initializer_list<const pptx::ChartDataLabels*> sources, Get get) {
  for (const pptx::ChartDataLabels* s : sources) {
    if (s != nullptr && s->text) {
      if (const std::optional<T>& v = get(*s->text)) return v;
    }
  }
  return std::nullopt;
}

// The axis with this id when exactly one axis carries it.
const ChartAxisLayout* resolve_axis(std::span<const ChartAxisLayout> axes, const std::string& id) {
  const ChartAxisLayout* found = nullptr;
  for (const ChartAxisLayout& axis : axes) {
    if (axis.id && *axis.id == id) {
      if (found != nullptr) return nullptr;
      found = &axis;
    }
  }
  return found;
}

// Ids that resolve to no axis, or to one that accept refuses, are passed over, but a second match
// voids the result. An id listed twice counts as two matches.
template <typename Accept>
const ChartAxisLayout* unique_axis_of(std::span<const ChartAxisLayout> axes, std::span<const std::string> ids,
                                      Accept accept) {
  const ChartAxisLayout* found = nullptr;
  for (const std::string& id : ids) {
    const ChartAxisLayout* axis = resolve_axis(axes, id);
    if (axis == nullptr || !accept(*axis)) continue;
    if (found != nullptr) return nullptr;
    found = axis;
  }
  return found;
}

bool is_value(const ChartAxisLayout& axis) { return axis.kind == AxisKind::value; }

}  // namespace

TextPropsView text_props_view(const std::optional<pptx::ChartTextProperties>& props) {
  TextPropsView view;
  if (!props) return view;
  view.size_pt = props->size_pt;
  view.spacing_pt = props->spacing_pt;
  view.font = props->font;
  view.color = props->color;
  view.bold = props->bold;
  view.italic = props->italic;
  return view;
}

// Decides for each field by itself, so an axis that stores just a colour still takes size and font
// from the chart. A stored false for bold or italic counts as set and wins over a farther true.
TextPropsView text_over(const TextPropsView& near, const TextPropsView& far) {
  TextPropsView view;
  view.size_pt = near.size_pt ? near.size_pt : far.size_pt;
  view.spacing_pt = near.spacing_pt ? near.spacing_pt : far.spacing_pt;
  view.font = near.font ? near.font : far.font;
  view.color = near.color ? near.color : far.color;
  view.bold = near.bold ? near.bold : far.bold;
  view.italic = near.italic ? near.italic : far.italic;
  return view;
}

// A missing line and a stored line marked none stay apart here: axis_line_style draws the first
// with its defaults and leaves out the second.
std::optional<LineView> line_view(const std::optional<pptx::ChartLine>& line) {
  if (!line) return std::nullopt;
  return LineView{line->width_emu, line->color, line->none};
}

ChartAxisLayout prepare_chart_axis(const pptx::ChartAxis& axis) {
  ChartAxisLayout view;
  view.min = axis.min;
  view.max = axis.max;
  view.logarithmic_base = axis.logarithmic_base;
  view.major_unit = axis.major_unit;
  view.minor_unit = axis.minor_unit;
  view.text = text_props_view(axis.text);
  view.major_gridline_line = line_view(axis.major_gridline_line);
  view.minor_gridline_line = line_view(axis.minor_gridline_line);
  view.line = line_view(axis.line);
  view.id = axis.id;
  view.major_tick_mark = axis.major_tick_mark;
  view.minor_tick_mark = axis.minor_tick_mark;
  view.cross_between = axis.cross_between;
  view.number_format = axis.number_format;
  view.position = axis.position;
  view.title = axis.title;
  view.reversed = axis.reversed;
  view.major_gridlines = axis.major_gridlines;
  view.minor_gridlines = axis.minor_gridlines;
  view.hidden = axis.hidden;
  view.tick_labels_off = axis.tick_label_position == "none";
  // Other type names leave the kind at the default that ChartAxisLayout gives it.
  if (axis.axis_type == "value") view.kind = AxisKind::value;
  else if (axis.axis_type == "date") view.kind = AxisKind::date;
  else if (axis.axis_type == "series") view.kind = AxisKind::series;
  return view;
}

// The sources come in falling priority; for a single point they are its own label, the series, the
// group's label for that point and the group. An empty result means that there is no source at all
// or that the labels are deleted.
std::optional<ChartDataLabelStyle> resolve_data_labels(const pptx::ChartDataLabels* s1,
                                                       const pptx::ChartDataLabels* s2,
                                                       const pptx::ChartDataLabels* s3,
                                                       const pptx::ChartDataLabels* s4) {
  const auto sources = {s1, s2, s3, s4};
  if (!s1 && !s2 && !s3 && !s4) return std::nullopt;
  // The nearest source that states deleted decides, so a series that stores false keeps its labels
  // although its group stores true.
  if (first_set<bool>(sources, [](const pptx::ChartDataLabels& d) -> const std::optional<bool>& {
        return d.deleted;
      }).value_or(false)) {
    return std::nullopt;
  }
  ChartDataLabelStyle style;
  using TP = pptx::ChartTextProperties;
  style.text.size_pt = first_text_field<double>(sources, [](const TP& t) -> const auto& { return t.size_pt; });
  style.text.spacing_pt = first_text_field<double>(sources, [](const TP& t) -> const auto& { return t.spacing_pt; });
  style.text.font = first_text_field<std::string>(sources, [](const TP& t) -> const auto& { return t.font; });
  style.text.color = first_text_field<std::string>(sources, [](const TP& t) -> const auto& { return t.color; });
  style.text.bold = first_text_field<bool>(sources, [](const TP& t) -> const auto& { return t.bold; });
  style.text.italic = first_text_field<bool>(sources, [](const TP& t) -> const auto& { return t.italic; });
  using DL = pptx::ChartDataLabels;
  auto flag = [&](auto get) { return first_set<bool>(sources, get).value_or(false); };
  style.show_value = flag([](const DL& d) -> const auto& { return d.show_value; });
  style.show_category_name = flag([](const DL& d) -> const auto& { return d.show_category_name; });
  style.show_series_name = flag([](const DL& d) -> const auto& { return d.show_series_name; });
  style.show_percent = flag([](const DL& d) -> const auto& { return d.show_percent; });
  style.show_legend_key = flag([](const DL& d) -> const auto& { return d.show_legend_key; });
  style.show_bubble_size = flag([](const DL& d) -> const auto& { return d.show_bubble_size; });
  style.separator = first_set<std::string>(sources, [](const DL& d) -> const auto& { return d.separator; });
  style.position = first_set<std::string>(sources, [](const DL& d) -> const auto& { return d.position; });
  style.number_format = first_set<std::string>(sources, [](const DL& d) -> const auto& { return d.number_format; });
  return style;
}

// Accepts whole numbers from 0 to 4294967295: 3.0 gives 3, while -1, 2.5 and NaN give nothing. The
// tests come before the cast because converting a double outside the target's range is undefined
// behaviour.
std::optional<uint64_t> point_index(std::optional<double> index) {
  if (!index) return std::nullopt;
  const double v = *index;
  if (!std::isfinite(v) || v != std::trunc(v) || v < 0 || v > 4294967295.0) return std::nullopt;
  return static_cast<uint64_t>(v);
}

// Settles the labels of the whole series first, then builds the point list, then lays the labels
// of single points over it: the series' own, followed by those that the group alone has. The
// result points to the name and the label runs inside s and g, so both have to outlive it.
ChartSeriesLayout prepare_chart_series(const pptx::ChartSeries& s, const pptx::ChartDataLabels* g) {
  ChartSeriesLayout layout;
  const pptx::ChartDataLabels* own = s.data_labels ? &*s.data_labels : nullptr;
  // The two empty slots belong to point labels; apply_point_label fills them and keeps the same
  // order for the rest.
  layout.labels = resolve_data_labels(nullptr, own, nullptr, g);
  if (layout.labels && !layout.labels->number_format) layout.labels->number_format = s.value_format;
  if (s.marker) layout.marker = ChartMarkerView{s.marker->size, marker_symbol_code(s.marker->symbol)};

  if (s.points) {
    for (const pptx::ChartPoint& point : *s.points) {
      ChartPointLayout entry;
      if (point.index) {
        entry.index = point_index(point.index);
        // A point that stores no index is kept as an entry without one, while a point whose stored
        // index is unusable is dropped.
        if (!entry.index) continue;
      }
      entry.explosion = point.explosion;
      if (!point.color.empty()) entry.color = point.color;
      // Each point starts with the labels of the series. A label for that point later replaces
      // them as a whole, because its merge already includes the series.
      entry.labels = layout.labels;
      layout.points.push_back(std::move(entry));
    }
  }
  // U, the first entry without index, is fixed for the build: a label
  // reaches an entry at or before it, and new entries go in at U, each
  // before the last one put there. They are kept apart and spliced in at
  // the end, and the first position of every index before U is indexed, so
  // a long point list is not scanned or shifted per label.
  std::optional<size_t> unindexed;
  for (size_t i = 0; i < layout.points.size(); ++i) {
    if (!layout.points[i].index) {
      unindexed = i;
      break;
    }
  }
  std::unordered_map<uint64_t, size_t> first_at;
  const size_t searchable = unindexed ? *unindexed : layout.points.size();
  // try_emplace keeps the earlier position, so with a repeated index the label goes to the first
  // entry that carries it.
  for (size_t i = 0; i < searchable; ++i) first_at.try_emplace(*layout.points[i].index, i);
  std::vector<ChartPointLayout> inserted;  // in insertion order; the last stands at U

  auto apply_point_label = [&](uint64_t k, const pptx::ChartPointLabel* p, const pptx::ChartPointLabel* q) {
    std::optional<ChartDataLabelStyle> style =
        resolve_data_labels(p ? &p->labels : nullptr, own, q ? &q->labels : nullptr, g);
    std::optional<std::string> text;
    const std::vector<pptx::ChartLabelRun>* runs = nullptr;
    if (style) {
      // Text and runs are looked up separately, so one may come from the series' label for the
      // point and the other from the group's.
      text = p && p->text ? p->text : (q ? q->text : std::nullopt);
      runs = p && p->runs ? &*p->runs : (q && q->runs ? &*q->runs : nullptr);
    } else {
      style = ChartDataLabelStyle{};  // hides the point's label
    }
    ChartPointLayout* target = nullptr;
    if (auto it = first_at.find(k); it != first_at.end()) {
      target = &layout.points[it->second];
    } else if (unindexed) {
      // The entry that stood at U from the start has no index and cannot match, so a hit here
      // means that k repeats the index inserted last.
      ChartPointLayout& at_u = inserted.empty() ? layout.points[*unindexed] : inserted.back();
      if (at_u.index == k) target = &at_u;
    }
    if (target == nullptr) {
      ChartPointLayout entry;
      entry.index = k;
      if (unindexed) {
        // A new entry takes the colour of the one it is placed in front of. It is copied before
        // push_back, which may move the inserted entries.
        entry.color = (inserted.empty() ? layout.points[*unindexed] : inserted.back()).color;
        inserted.push_back(std::move(entry));
        target = &inserted.back();
      } else {
        // size() is the position the entry is about to take, so it has to be read before the push.
        first_at.try_emplace(k, layout.points.size());
        layout.points.push_back(std::move(entry));
        target = &layout.points.back();
      }
    }
    target->labels = std::move(style);
    target->label_text = std::move(text);
    target->label_runs = runs;
  };

  std::map<uint64_t, const pptx::ChartPointLabel*> group_labels;
  const std::vector<pptx::ChartPointLabel>* group_points = g && g->points ? &*g->points : nullptr;
  if (group_points) {
    for (size_t i = 0; i < std::min(group_points->size(), kMaxPointLabelsExamined); ++i) {
      // emplace keeps the first of several entries with the same index. The later loop over the
      // group's labels agrees with this, since it skips an index it has already handled.
      if (auto k = point_index((*group_points)[i].index)) group_labels.emplace(*k, &(*group_points)[i]);
    }
  }
  std::set<uint64_t> done;
  if (own && own->points) {
    const auto& points = *own->points;
    for (size_t i = 0; i < std::min(points.size(), kMaxPointLabelsExamined); ++i) {
      const auto k = point_index(points[i].index);
      if (!k) continue;
      // Noting the index keeps the group's loop below from replacing this label with one that
      // ignores the series' entry. The group's settings are not lost, as they take part in the
      // merge here.
      done.insert(*k);
      auto it = group_labels.find(*k);
      apply_point_label(*k, &points[i], it == group_labels.end() ? nullptr : it->second);
    }
  }
  if (group_points) {
    for (size_t i = 0; i < std::min(group_points->size(), kMaxPointLabelsExamined); ++i) {
      const auto k = point_index((*group_points)[i].index);
      if (!k || !done.insert(*k).second) continue;
      apply_point_label(*k, nullptr, &(*group_points)[i]);
    }
  }
  // Inserted entries go in backwards, as each stands before the one added earlier. With points 0,
  // 1 and one without index, labels for 5 and then 7 give the order 0, 1, 7, 5 and the point
  // without index.
  if (!inserted.empty()) {
    std::vector<ChartPointLayout> points;
    points.reserve(layout.points.size() + inserted.size());
    auto split = layout.points.begin() + static_cast<ptrdiff_t>(*unindexed);
    std::move(layout.points.begin(), split, std::back_inserter(points));
    std::move(inserted.rbegin(), inserted.rend(), std::back_inserter(points));
    std::move(split, layout.points.end(), std::back_inserter(points));
    layout.points = std::move(points);
  }
  // Styles merged for single points have not seen value_format yet; the series' own style received
  // it near the top. A format from the label settings keeps priority.
  for (ChartPointLayout& entry : layout.points) {
    if (entry.labels && !entry.labels->number_format) entry.labels->number_format = s.value_format;
  }

  layout.categories = s.categories;
  layout.values = s.values;
  if (s.x_values) layout.x_values = *s.x_values;
  if (s.bubble_sizes) layout.bubble_sizes = *s.bubble_sizes;
  // Points into s instead of copying the name, so s must not move or change while the layout is in
  // use.
  layout.name = s.name ? &*s.name : nullptr;
  layout.color = s.color;
  layout.grouping = s.grouping;
  layout.smooth = s.smooth.value_or(false);
  layout.line = line_view(s.line);
  return layout;
}

GroupValueAxes value_axes_for_group(std::span<const ChartAxisLayout> axes, const std::string& chart_type,
                                    const std::optional<std::string>& group_type,
                                    std::span<const std::string> axis_ids) {
  const std::string& type = group_type ? *group_type : chart_type;
  GroupValueAxes found;
  if (type == "scatter" || type == "bubble") {
    // Both axes of these types are value axes, so the order of the ids tells them apart: the first
    // is x, the second y. Two equal ids cannot be told apart and yield neither, and a single id
    // yields x alone.
    if (axis_ids.empty() || (axis_ids.size() >= 2 && axis_ids[1] == axis_ids[0])) return found;
    const ChartAxisLayout* x = resolve_axis(axes, axis_ids[0]);
    if (x != nullptr && is_value(*x)) found.x_value = x;
    if (axis_ids.size() >= 2) {
      const ChartAxisLayout* y = resolve_axis(axes, axis_ids[1]);
      if (y != nullptr && is_value(*y)) found.value = y;
    }
    return found;
  }
  found.value = unique_axis_of(axes, axis_ids, is_value);
  return found;
}

const ChartAxisLayout* category_axis_for_ids(std::span<const ChartAxisLayout> axes,
                                             std::span<const std::string> axis_ids) {
  return unique_axis_of(axes, axis_ids, [](const ChartAxisLayout& axis) {
    return axis.kind == AxisKind::category || axis.kind == AxisKind::date;
  });
}

// The value axis of the first group counts as the primary one. The result is the first axis with
// another id among the groups of the wanted kind, which are those of type "bar" when bar_groups is
// true and the rest otherwise. Without a primary axis there is no secondary one either.
const ChartAxisLayout* secondary_value_axis(const ChartLayout& chart, bool bar_groups) {
  if (chart.plot_groups.empty()) return nullptr;
  auto value_axis = [&](const ChartPlotGroupLayout& group) {
    return value_axes_for_group(chart.axes, chart.chart_type, group.chart_type, group.axis_ids).value;
  };
  const ChartAxisLayout* first = value_axis(chart.plot_groups.front());
  if (first == nullptr) return nullptr;
  for (const ChartPlotGroupLayout& group : chart.plot_groups) {
    const std::string& type = group.chart_type ? *group.chart_type : chart.chart_type;
    if ((type == "bar") != bar_groups) continue;
    const ChartAxisLayout* v = value_axis(group);
    if (v != nullptr && v->id != first->id) return v;
  }
  return nullptr;
}

ChartLayout build_chart_layout(const pptx::ChartSpace& space, const std::string& minor_font) {
  ChartLayout layout;
  layout.text = text_props_view(space.text);
  // The minor font fills in just when the chart's text names none. An empty name is not stored, so
  // the font stays unset for later fallbacks.
  if (!layout.text.font && !minor_font.empty()) layout.text.font = minor_font;
  layout.title_text = text_props_view(space.title_text);
  if (space.legend) {
    layout.legend_text = text_props_view(space.legend->text);
    layout.legend_position = space.legend->position;
    layout.legend_visible = space.legend->visible;
    layout.legend_overlay = space.legend->overlay;
  }
  layout.plot_layout = space.plot_layout;
  if (space.axes && space.axes->value) {
    layout.value_min = space.axes->value->min;
    layout.value_max = space.axes->value->max;
  }
  if (space.axes) {
    if (space.axes->category) layout.category_axis_title = space.axes->category->title;
    if (space.axes->value) layout.value_axis_title = space.axes->value->title;
  }
  if (space.fill) {
    std::visit(
        [&](const auto& fill) {
          using F = std::decay_t<decltype(fill)>;
          if constexpr (std::is_same_v<F, pptx::ChartFillSolid>) {
            layout.fill.kind = FillKind::solid;
            layout.fill.solid = fill.color;
          } else if constexpr (std::is_same_v<F, pptx::ChartFillPattern>) {
            layout.fill.kind = FillKind::pattern;
            layout.fill.foreground = fill.foreground;
            layout.fill.background = fill.background;
          } else if constexpr (std::is_same_v<F, pptx::ChartFillGradient>) {
            layout.fill.kind = FillKind::gradient;
            layout.fill.gradient = fill.colors;
          } else if constexpr (std::is_same_v<F, pptx::ChartFillUnsupported>) {
            layout.fill.kind = FillKind::unsupported;
          }
        },
        static_cast<const pptx::ChartFill::variant&>(*space.fill));
  }
  // Series stored outside a plot group have no group labels to fall back on.
  for (const pptx::ChartSeries& s : space.series) layout.series.push_back(prepare_chart_series(s, nullptr));
  for (const pptx::ChartPlotGroup& group : space.plot_groups) {
    ChartPlotGroupLayout view;
    view.overlap = group.overlap;
    view.gap_width = group.gap_width;
    view.hole_size = group.hole_size;
    view.first_slice_angle = group.first_slice_angle;
    view.bubble_scale = group.bubble_scale;
    const pptx::ChartDataLabels* labels = group.data_labels ? &*group.data_labels : nullptr;
    for (const pptx::ChartSeries& s : group.series) view.series.push_back(prepare_chart_series(s, labels));
    view.axis_ids = group.axis_ids;
    view.chart_type = group.chart_type;
    view.grouping = group.grouping;
    view.scatter_style = group.scatter_style;
    view.radar_style = group.radar_style;
    view.size_represents = group.size_represents;
    view.vary_colors = group.vary_colors;
    view.hi_low_lines = group.hi_low_lines;
    view.up_down_bars = group.up_down_bars;
    view.wireframe = group.wireframe;
    view.marker = group.marker;
    // A group that shows labels without saying which shows the values,
    // unless one of its series brings label settings of its own.
    bool any_series_labels = false;
    for (const pptx::ChartSeries& s : group.series) any_series_labels = any_series_labels || s.data_labels;
    if (group.show_data_labels && !labels && !any_series_labels) {
      ChartDataLabelStyle value_only;
      value_only.show_value = true;
      for (ChartSeriesLayout& s : view.series) s.labels = value_only;
    }
    layout.plot_groups.push_back(std::move(view));
  }
  if (space.axis_list) {
    // Adding an axis can move the earlier ones in memory, so pointers into layout.axes should be
    // taken after this loop.
    for (const pptx::ChartAxis& axis : *space.axis_list) layout.axes.push_back(prepare_chart_axis(axis));
  }
  layout.chart_type = space.chart_type;
  layout.title = space.title;
  return layout;
}

}  // namespace vmq::render::chart
