#include "svg/metrics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "svg/values.h"

namespace vmq::svg {

double arc_pieces(double r, double f) {
  return std::ceil(std::max(std::pow((r * 1.1163) / 0.1, 1.0 / 6.0), 3.999999) * f * 1.0000001);
}

Measured<double> parse_stroke_width(std::string_view value) {
  ValueReader reader(value);
  auto length = reader.length();
  if (!length || !reader.at_end()) return {kAccepted, 0.0};
  auto factor = unit_factor(length->unit);
  if (!factor) return {SvgRejection::TooComplex, 0.0};
  return {kAccepted, length->number * *factor};
}

Measured<uint64_t> check_dash_array(std::string_view value) {
  ValueReader reader(value);
  while (!reader.at_end()) {
    auto length = reader.length();
    if (!length) break;
    if (length->unit == LengthUnit::Em || length->unit == LengthUnit::Ex) return {SvgRejection::TooComplex, 0};
    reader.skip_spaces();
    if (reader.consume(',')) reader.skip_spaces();
  }
  return {kAccepted, value.size()};
}

namespace {

double norm(double x, double y) { return std::hypot(x, y); }
double reach(double x, double y) { return std::fabs(x) + std::fabs(y); }

SvgRejection add_ellipse(ShapeMetrics& m, double r, double c) {
  const double e = arc_pieces(3 * r, 0.5);
  if (!std::isfinite(3 * r) || e > 64) return SvgRejection::TooComplex;
  m.segments += 4 * e + 1;
  m.subpaths = std::max(m.subpaths, 1.0);
  m.curves += 4 * e;
  m.outline_length += 8 * r;
  m.extent = std::max(m.extent, c + 2 * r);
  m.arc_pieces += 4 * e;
  return kAccepted;
}

// The largest absolute length among the element's attributes of that name;
// nothing when none reads as one length.
Measured<std::optional<double>> absolute_length(const SvgNode& element, std::string_view name) {
  std::optional<double> best;
  for (const auto& a : element.attributes) {
    if (a.local != name || !is_plain_or_svg(a)) continue;
    auto length = parse_whole_length(a.value);
    if (!length) continue;
    auto factor = unit_factor(length->unit);
    if (!factor) return {SvgRejection::TooComplex, std::nullopt};
    const double v = length->number * *factor;
    if (!best || v > *best) best = v;
  }
  return {kAccepted, best};
}

}  // namespace

Measured<ShapeMetrics> measure_path_data(std::string_view value) {
  ShapeMetrics m;
  PathReader reader(value);
  double cx = 0, cy = 0, sx = 0, sy = 0, lcx = 0, lcy = 0, slack = 0;
  bool last_cubic = false, last_quad = false, last_close = false;
  while (auto s = reader.next()) {
    const double ox = s->relative ? cx : 0, oy = s->relative ? cy : 0;
    if (last_close && s->command != 'M') m.subpaths += 1;
    bool cubic = false, quad = false;
    switch (s->command) {
      case 'M':
        m.subpaths += 1;
        cx = sx = s->v[0] + ox, cy = sy = s->v[1] + oy;
        break;
      case 'L': m.segments += 1, cx = s->v[0] + ox, cy = s->v[1] + oy; break;
      case 'H': m.segments += 1, cx = s->v[0] + ox; break;
      case 'V': m.segments += 1, cy = s->v[0] + oy; break;
      case 'Z': m.segments += 1, cx = sx, cy = sy; break;
      case 'C':
      case 'S': {
        double p1x, p1y, i = 0;
        if (s->command == 'C') p1x = s->v[0] + ox, p1y = s->v[1] + oy, i = 2;
        else if (last_cubic) p1x = 2 * cx - lcx, p1y = 2 * cy - lcy;
        else p1x = cx, p1y = cy;
        const int k = static_cast<int>(i);
        const double p2x = s->v[k] + ox, p2y = s->v[k + 1] + oy, ex = s->v[k + 2] + ox, ey = s->v[k + 3] + oy;
        m.segments += 1, m.curves += 1;
        m.outline_length += norm(p1x - cx, p1y - cy) + norm(p2x - p1x, p2y - p1y) + norm(ex - p2x, ey - p2y);
        m.extent = std::max({m.extent, reach(cx, cy), reach(p1x, p1y), reach(p2x, p2y), reach(ex, ey)});
        lcx = p2x, lcy = p2y, cx = ex, cy = ey, cubic = true;
        break;
      }
      case 'Q':
      case 'T': {
        double p1x, p1y;
        int k = 0;
        if (s->command == 'Q') p1x = s->v[0] + ox, p1y = s->v[1] + oy, k = 2;
        else if (last_quad) p1x = 2 * cx - lcx, p1y = 2 * cy - lcy;
        else p1x = cx, p1y = cy;
        const double ex = s->v[k] + ox, ey = s->v[k + 1] + oy;
        m.segments += 1, m.curves += 1;
        m.outline_length += norm(p1x - cx, p1y - cy) + norm(ex - p1x, ey - p1y);
        m.extent = std::max({m.extent, reach(cx, cy), reach(p1x, p1y), reach(ex, ey)});
        lcx = p1x, lcy = p1y, cx = ex, cy = ey, quad = true;
        break;
      }
      case 'A': {
        const double rx = std::fabs(s->v[0]), ry = std::fabs(s->v[1]);
        const double ex = s->v[5] + ox, ey = s->v[6] + oy;
        if (rx <= 0.00001 || ry <= 0.00001) {
          m.segments += 1;
        } else {
          const double h = norm(ex - cx, ey - cy) * 0.5 + slack;
          const double t = std::max(h / std::min(rx, ry), 1.0) * std::max(rx, ry);
          const double o = arc_pieces(t, s->v[3] != 0 ? 1.0 : 0.5);
          if (!std::isfinite(t) || o > 64) return {SvgRejection::TooComplex, {}};
          m.segments += o, m.curves += o, m.arc_pieces += o;
          m.outline_length += 8 * t;
          m.extent = std::max(m.extent, 2 * t + std::fabs((cx + ex) / 2) + std::fabs((cy + ey) / 2) + slack);
          slack += (std::fabs(cx) + std::fabs(cy) + std::fabs(ex) + std::fabs(ey) + t) * 0.000001;
        }
        cx = ex, cy = ey;
        break;
      }
      default: break;
    }
    last_cubic = cubic, last_quad = quad;
    last_close = s->command == 'Z';
  }
  m.extent += slack;
  if (!std::isfinite(m.outline_length) || !std::isfinite(m.extent)) return {SvgRejection::TooComplex, {}};
  return {kAccepted, m};
}

Measured<ShapeMetrics> measure_basic_shape(const SvgNode& element) {
  ShapeMetrics m;
  const std::string_view name = element.local;
  auto get = [&](std::string_view attribute, std::optional<double>& out) {
    auto r = absolute_length(element, attribute);
    out = r.value;
    return r.code;
  };
  if (name == "line") {
    m.segments = 1, m.subpaths = 1;
  } else if (name == "polygon" || name == "polyline") {
    m.segments = static_cast<double>(path_text_bytes(element)) * 0.5 + 1, m.subpaths = 1;
  } else if (name == "rect" || name == "ellipse") {
    std::optional<double> rx, ry, a, b, c, d;
    for (auto [attr, slot] : {std::pair{"rx", &rx}, {"ry", &ry}})
      if (auto code = get(attr, *slot); !passed(code)) return {code, {}};
    const bool rx_counts = rx && *rx >= 0, ry_counts = ry && *ry >= 0;
    double x_radius = 0, y_radius = 0;
    if (rx_counts && ry_counts) x_radius = *rx, y_radius = *ry;
    else if (rx_counts) x_radius = y_radius = *rx;
    else if (ry_counts) x_radius = y_radius = *ry;
    if (name == "rect") {
      m.segments = 5, m.subpaths = 1;
      for (auto [attr, slot] : {std::pair{"x", &a}, {"y", &b}, {"width", &c}, {"height", &d}})
        if (auto code = get(attr, *slot); !passed(code)) return {code, {}};
      if (x_radius > 0 || y_radius > 0) {
        const double reach_c = std::fabs(a.value_or(0)) + std::fabs(b.value_or(0)) + std::fabs(c.value_or(0)) +
                               std::fabs(d.value_or(0));
        if (auto code = add_ellipse(m, std::max(x_radius, y_radius), reach_c); !passed(code)) return {code, {}};
      }
    } else {
      for (auto [attr, slot] : {std::pair{"cx", &a}, {"cy", &b}})
        if (auto code = get(attr, *slot); !passed(code)) return {code, {}};
      if (x_radius > 0 && y_radius > 0) {
        const double reach_c = std::fabs(a.value_or(0)) + std::fabs(b.value_or(0));
        if (auto code = add_ellipse(m, std::max(x_radius, y_radius), reach_c); !passed(code)) return {code, {}};
      }
    }
  } else if (name == "circle") {
    std::optional<double> r, a, b;
    for (auto [attr, slot] : {std::pair{"r", &r}, {"cx", &a}, {"cy", &b}})
      if (auto code = get(attr, *slot); !passed(code)) return {code, {}};
    if (r.value_or(0) > 0) {
      if (auto code = add_ellipse(m, *r, std::fabs(a.value_or(0)) + std::fabs(b.value_or(0))); !passed(code))
        return {code, {}};
    }
  }
  return {kAccepted, m};
}

uint64_t path_text_bytes(const SvgNode& element) {
  uint64_t total = 0;
  for (const auto& a : element.attributes)
    if ((a.local == "d" || a.local == "points") && is_plain_or_svg(a)) total = sat_add(total, a.value.size());
  return total;
}

}  // namespace vmq::svg
