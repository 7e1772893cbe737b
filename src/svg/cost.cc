/*
 * Predicts how much work and memory drawing an SvgTree would take, without drawing it, and picks
 * the raster size from that. The estimate walks the groups with an explicit stack that carries the
 * clip and the open layers down, and adds the cost of fills, strokes, layers and clip paths to one
 * State. The size choice tries enlarged rasters first without a stroke budget, repeats the
 * estimate for the winner with one, and falls back to the document's own size.
 */
#include "svg/cost.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vmq::svg {

namespace {

constexpr double kMaxEdgeBytes = 16'777'216;

// Clipping two rectangles that do not meet swaps the edges, which area turns into 0: x from 0 to
// 10 clipped to 20 to 30 becomes 20 to 10.
struct Rect {
  double x0, y0, x1, y1;
  double area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
  Rect clipped(const Rect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

// The painted area and work add up over the document, while peak_layer_pixels and edge_memory keep
// the largest value met.
struct State {
  uint64_t nodes = 0;
  double painted = 0;
  double work = 0;
  uint64_t peak_layer_pixels = 0;
  double edge_memory = 0;
};

// A box under a transform, as a rectangle; nothing when not finite.
std::optional<Rect> box_under(const Box& b, const Matrix& m) {
  // An empty box covers nothing. That differs from no result, for which the callers assume the
  // whole clip or layer.
  if (b.empty) return Rect{0, 0, 0, 0};
  Box out;
  for (auto [x, y] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}})
    out.add(m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f);
  if (out.empty) return std::nullopt;
  return Rect{out.x0, out.y0, out.x1, out.y1};
}

struct Point {
  double x, y;
};
Point apply(const Matrix& m, double x, double y) { return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f}; }

// Cubics are measured along their control points, which is never shorter than the curve itself.
double polyline_length(const std::vector<PathOp>& ops, const Matrix& m) {
  double length = 0;
  Point current{0, 0}, start{0, 0};
  for (const auto& op : ops) {
    switch (op.kind) {
      case PathOp::Move: current = start = apply(m, op.p[0], op.p[1]); break;
      case PathOp::Line: {
        const Point p = apply(m, op.p[0], op.p[1]);
        length += std::hypot(p.x - current.x, p.y - current.y), current = p;
        break;
      }
      case PathOp::Cubic:
        for (int i = 0; i < 3; ++i) {
          const Point p = apply(m, op.p[2 * i], op.p[2 * i + 1]);
          length += std::hypot(p.x - current.x, p.y - current.y), current = p;
        }
        break;
      case PathOp::Close:
        length += std::hypot(start.x - current.x, start.y - current.y), current = start;
        break;
    }
  }
  return length;
}

// Estimates the edge work of filling a path. The weighted edge count f enters squared, unless a
// count by rows shows that few edges overlap.
void svg_scan_cost(State& state, const std::vector<PathOp>& ops, const Matrix& m, const Rect& clip, double extra) {
  struct Segment {
    double x0, y0, x1, y1;
    bool cubic;
  };
  std::vector<Segment> segments;
  Point current{0, 0}, start{0, 0};
  Box all;
  for (const auto& op : ops) {
    if (op.kind == PathOp::Move) {
      current = start = apply(m, op.p[0], op.p[1]);
      all.add(current.x, current.y);
      continue;
    }
    Segment s{current.x, current.y, current.x, current.y, op.kind == PathOp::Cubic};
    const int points = op.kind == PathOp::Cubic ? 3 : op.kind == PathOp::Line ? 1 : 0;
    Point end = start;
    for (int i = 0; i < points; ++i) {
      end = apply(m, op.p[2 * i], op.p[2 * i + 1]);
      s.x0 = std::min(s.x0, end.x), s.x1 = std::max(s.x1, end.x), s.y0 = std::min(s.y0, end.y),
      s.y1 = std::max(s.y1, end.y);
    }
    if (op.kind == PathOp::Close)
      s.x0 = std::min(s.x0, end.x), s.x1 = std::max(s.x1, end.x), s.y0 = std::min(s.y0, end.y),
      s.y1 = std::max(s.y1, end.y);
    all.add(s.x0, s.y0), all.add(s.x1, s.y1);
    segments.push_back(s);
    current = end;
  }
  // With a pixel to spare on all sides nothing is clipped, so the lower counts per segment apply.
  const bool inside = !all.empty && all.x0 >= clip.x0 + 1 && all.y0 >= clip.y0 + 1 && all.x1 <= clip.x1 - 1 &&
                      all.y1 <= clip.y1 - 1;
  const double row0 = std::floor(clip.y0), rows_d = std::max(0.0, std::ceil(clip.y1) - row0);
  const size_t rows = static_cast<size_t>(std::min(rows_d, 65536.0));
  std::vector<double> delta(rows + 1, 0);
  double f = 0;
  for (const auto& s : segments) {
    double k;
    if (inside) {
      k = s.cubic ? 3 : 1;
    } else {
      // Drops segments wholly above or below the clip; the negated form drops NaN as well.
      if (!(s.y1 >= clip.y0) || !(s.y0 <= clip.y1)) continue;
      const bool crosses = (s.x0 < clip.x0 && s.x1 > clip.x0) || (s.x0 < clip.x1 && s.x1 > clip.x1);
      k = crosses ? (s.cubic ? 18 : 3) : (s.cubic ? 5 : 1);
    }
    f += k;
    if (rows == 0) continue;
    const double top = std::clamp(std::floor(s.y0) - row0, 0.0, static_cast<double>(rows));
    const double bottom = std::clamp(std::ceil(s.y1) - row0, 0.0, static_cast<double>(rows));
    if (!(bottom >= top)) continue;
    // Marks where the edge starts and stops, so that a running sum gives the active edges per row:
    // with the clip at 0, y from 2.3 to 5.1 adds k at row 2 and removes it at row 6.
    delta[static_cast<size_t>(top)] += k;
    delta[static_cast<size_t>(bottom)] -= k;
  }
  // A thousand plain lines inside the clip, one to a row, give 2 * 1000 * 1000 = 2,000,000, but
  // the sum over the rows is 4,000, and the smaller value counts.
  double g = 2 * f * f;
  if (std::isfinite(g) && g > 1'048'576) {
    double sum = 0, active = 0;
    for (size_t r = 0; r < rows; ++r) {
      active += delta[r];
      sum += 4 * active * active;
    }
    g = std::min(g, sum);
  }
  state.work += 0.25 * g + 4 * polyline_length(ops, m);
  state.edge_memory = std::max(state.edge_memory, extra + 256 * f);
}

// A group waiting to be visited. layer_pixels covers the layers open on the way down to it, not
// those of siblings.
struct Entry {
  uint32_t group;
  Rect clip;
  uint64_t layer_pixels;
  int depth;
};

bool needs_layer(const GroupNode& g) {
  return g.isolate || g.opacity != 1 || g.clip != kNoClip || g.blend != BlendMode::Normal;
}

// The stroke's outline estimate; false when the stroke is too costly.
enum class StrokeVerdict { Fine, TooCostly, Refused };

// TooCostly lets the caller try a smaller raster, whereas Refused ends the choice of size. Without
// a budget the stroke adds to work and edge memory; with one, its outline estimate is also taken
// off the budget.
StrokeVerdict estimate_stroke(State& state, const PathNode& path, const Matrix& scale, const Rect& rect,
                              double* budget) {
  const StrokeStyle& stroke = *path.stroke;
  const Matrix t = scale.then(path.transform);
  double subpaths = 0, segments = 0, curves = 0, curve_length = 0, reach = 0;
  Point current{0, 0};
  for (const auto& op : path.ops) {
    switch (op.kind) {
      case PathOp::Move: subpaths += 1, current = {op.p[0], op.p[1]}; break;
      case PathOp::Line: segments += 1, current = {op.p[0], op.p[1]}; break;
      case PathOp::Close: segments += 1; break;
      case PathOp::Cubic: {
        segments += 1, curves += 1;
        reach = std::max(reach, std::fabs(current.x) + std::fabs(current.y));
        for (int i = 0; i < 3; ++i) {
          const Point p{op.p[2 * i], op.p[2 * i + 1]};
          curve_length += std::hypot(p.x - current.x, p.y - current.y);
          reach = std::max(reach, std::fabs(p.x) + std::fabs(p.y));
          current = p;
        }
        break;
      }
    }
  }
  double d = 0;
  if (!stroke.dashes.empty()) {
    double p = 0;
    for (double v : stroke.dashes) p += v;
    // The number of dashes: one subpath of length 100 with dashes 5 and 5 gives (2 + 10) * 1 = 12.
    // A pattern that sums to 0 counts as undashed.
    if (p > 0) d = (2 * subpaths + polyline_length(path.ops, Matrix{}) / p) * (stroke.dashes.size() / 2.0);
  }
  state.work += 128 * d;
  double s = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
  if (!std::isfinite(s) || !(s > 0)) s = 1;
  // The tolerance is a quarter pixel in the path's own units: at scale 2 it is 0.125, and reach
  // plus half width may go up to 16,384.
  const double tol = 0.25 / s, hw = stroke.width * 0.5;
  const bool too_large = (reach + hw) / tol > 131'072;
  const double w = stroke.width;
  const bool thin = path.anti_alias &&
                    std::max(std::fabs(t.a) * w, std::fabs(t.c) * w) + std::min(std::fabs(t.a) * w, std::fabs(t.c) * w) / 2 <= 1 &&
                    std::max(std::fabs(t.b) * w, std::fabs(t.d) * w) + std::min(std::fabs(t.b) * w, std::fabs(t.d) * w) / 2 <= 1;
  // A stroke no wider than about a pixel is charged by its length, not by an outline, so its size
  // matters only when it is dashed.
  if (thin) {
    state.work += 16 * polyline_length(path.ops, t);
    return d > 0 && too_large ? StrokeVerdict::TooCostly : StrokeVerdict::Fine;
  }
  const double n = std::max(std::fabs(t.a) + std::fabs(t.b), std::fabs(t.c) + std::fabs(t.d));
  const double m = stroke.join == LineJoin::Miter ? std::max(stroke.miter_limit, std::sqrt(2.0)) : std::sqrt(2.0);
  // Limits how far the outline can stand off the path in pixels, where a miter may stretch it by
  // the miter limit.
  if (n * hw * m + 1 > 65'536) return StrokeVerdict::Refused;
  const double j = std::min(std::sqrt(hw / tol) + 1, 32.0);
  const double seg = segments + d, sub = subpaths + d, cur = curves > 0 ? curves + d : 0;
  // With hw 2 and tol 0.125, j is 5; four segments and one subpath without curves or dashes then
  // give 56 + 16 + 20 = 92.
  const double e = (2 * j + 4) * seg + 16 + 4 * j * sub + (4 * j + 64) * cur + curve_length / tol;
  if (too_large || 48 * e + 48 * d > kMaxEdgeBytes) return StrokeVerdict::TooCostly;
  if (!budget) {
    state.work += 8 * e;
    state.edge_memory = std::max(state.edge_memory, 48 * e + 48 * d);
    return StrokeVerdict::Fine;
  }
  // The outline estimate stands in for the outline's command count.
  if (e > *budget || state.work > kMaxSvgWork) return StrokeVerdict::TooCostly;
  *budget -= e;
  state.work += 8 * e;
  state.edge_memory = std::max(state.edge_memory, 48 * d + 48 * e);
  (void)rect;
  return StrokeVerdict::Fine;
}

// A gradient with 4 stops counts 1.5 times a plain colour.
double paint_factor(const PaintRef& paint, const SvgTree& tree) {
  if (paint.kind == PaintRef::Color) return 1;
  return 1 + static_cast<double>(tree.gradients[paint.gradient].stops.size()) / 8;
}

}  // namespace

SvgCost estimate_svg_cost(const SvgTree& tree, uint32_t width, uint32_t height, double* budget) {
  const double W = width, H = height;
  // Divides by the tree's size, so both sides must be positive; choose_svg_raster_size checks that
  // first.
  const Matrix scale{W / tree.width, 0, 0, H / tree.height, 0, 0};
  // Pairs an accepted code with the highest work, so the caller sees a size over the limit and can
  // go on to a smaller one.
  const SvgCost too_costly{kAccepted, static_cast<uint64_t>(width) * height, UINT64_MAX};
  State state;
  std::vector<Entry> stack{{0, Rect{0, 0, W, H}, 0, 0}};
  while (!stack.empty()) {
    const Entry entry = stack.back();
    stack.pop_back();
    // Layers may extend past the clip, but by at most two raster sizes before its first corner and
    // three after it.
    const Rect allowed{entry.clip.x0 - 2 * W, entry.clip.y0 - 2 * H, entry.clip.x0 + 3 * W, entry.clip.y0 + 3 * H};
    for (const NodeRef& ref : tree.groups[entry.group].children) {
      if (++state.nodes > 32'768) return {SvgRejection::TooComplex};
      if (ref.is_group) {
        const GroupNode& g = tree.groups[ref.index];
        if (!needs_layer(g)) {
          stack.push_back({ref.index, entry.clip, entry.layer_pixels, entry.depth});
          continue;
        }
        if (entry.depth + 1 > 8) return {SvgRejection::TooManyLayers};
        Rect layer = allowed;
        if (auto b = box_under(g.layer_box, scale)) {
          // A box from 10.3 to 20.6 gives a layer from 8 to 24, rounded outward with a margin.
          const double left = std::floor(b->x0), top = std::floor(b->y0);
          layer = Rect{left - 2, top - 2, left + std::ceil(b->x1 - b->x0) + 3, top + std::ceil(b->y1 - b->y0) + 3}
                      .clipped(allowed);
        }
        const double area = layer.area();
        const bool clipped = g.clip != kNoClip;
        uint64_t pixels = entry.layer_pixels;
        if (area > 0) {
          state.painted += layer.clipped(entry.clip).area();
          state.work += clipped ? 3 * area : area;
          // Infinite work is turned into too_costly at the next path, or into UINT64_MAX at the
          // end.
          if (layer.x1 - layer.x0 > kMaxRasterSide || layer.y1 - layer.y0 > kMaxRasterSide)
            state.work = std::numeric_limits<double>::infinity();
          // A clipped layer counts twice, and the layers it is nested in are added on top.
          pixels = sat_add(static_cast<uint64_t>(clipped ? area * 2 : area), entry.layer_pixels);
          state.peak_layer_pixels = std::max(state.peak_layer_pixels, pixels);
        }
        if (clipped) {
          const ClipPathNode& clip = tree.clips[g.clip];
          if (clip.has_own_clip) return {SvgRejection::TooManyLayers};
          std::vector<uint32_t> groups{clip.root_group};
          while (!groups.empty()) {
            const uint32_t cg = groups.back();
            groups.pop_back();
            for (const NodeRef& c : tree.groups[cg].children) {
              if (++state.nodes > 32'768) return {SvgRejection::TooComplex};
              if (c.is_group) {
                if (tree.groups[c.index].clip != kNoClip) return {SvgRejection::TooManyLayers};
                groups.push_back(c.index);
                continue;
              }
              const PathNode& p = tree.paths[c.index];
              const Matrix m = scale.then(p.transform);
              const double a = box_under(p.box, scale).value_or(layer).clipped(layer).area();
              state.painted += a;
              state.work += a + 128;
              svg_scan_cost(state, p.ops, m, layer, 0);
            }
          }
        }
        stack.push_back({ref.index, layer, pixels, entry.depth + 1});
        continue;
      }
      const PathNode& p = tree.paths[ref.index];
      // Hidden paths count as nodes but add no work.
      if (p.visible) {
        state.work += 128;
        const Matrix m = scale.then(p.transform);
        if (p.fill) {
          const double factor = paint_factor(p.fill->paint, tree);
          const Rect r = box_under(p.box, scale).value_or(entry.clip).clipped(entry.clip);
          const double a = r.area();
          state.painted += a * factor;
          state.work += a * factor;
          if (a > 0) svg_scan_cost(state, p.ops, m, r, 0);
        }
        if (p.stroke) {
          const double factor = paint_factor(p.stroke->paint, tree);
          const Rect r = box_under(p.stroke_box, scale).value_or(entry.clip).clipped(entry.clip);
          const double a = r.area();
          state.painted += a * factor;
          state.work += a * factor;
          switch (estimate_stroke(state, p, scale, r, budget)) {
            case StrokeVerdict::Fine: break;
            case StrokeVerdict::TooCostly: return too_costly;
            case StrokeVerdict::Refused: return {SvgRejection::TooCostly};
          }
        }
      }
      if (state.work > kMaxSvgWork) return too_costly;
    }
  }
  // More than 64 coats of paint averaged over the raster end the choice of size, unlike too much
  // work.
  if (state.painted > 64 * W * H) return {SvgRejection::TooCostly};
  SvgCost cost;
  cost.pixels = sat_add(static_cast<uint64_t>(width) * height, state.peak_layer_pixels);
  // A double of 2^64 or more cannot be cast, so huge values and NaN become UINT64_MAX.
  cost.work = state.edge_memory > kMaxEdgeBytes || !(state.work < 1.8e19) ? UINT64_MAX
                                                                           : static_cast<uint64_t>(state.work);
  return cost;
}

RasterSize choose_svg_raster_size(const SvgTree& tree, uint64_t allowance) {
  const double w = tree.width, h = tree.height;
  if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0)) return {SvgRejection::Malformed};
  // Rounds up to whole pixels and at least one: 100.2 becomes 101 and 0.3 becomes 1.
  const double ca = std::max(std::ceil(w), 1.0), cb = std::max(std::ceil(h), 1.0);
  if (ca > kMaxRasterSide || cb > kMaxRasterSide) return {SvgRejection::RasterTooLarge};
  const uint32_t a = static_cast<uint32_t>(ca), b = static_cast<uint32_t>(cb);
  std::vector<std::pair<uint32_t, uint32_t>> candidates;
  // Largest first, so the first candidate within the limits is the sharpest.
  for (uint32_t k : {4u, 3u, 2u})
    if (k * a <= kMaxRasterSide && k * b <= kMaxRasterSide) candidates.push_back({k * a, k * b});
  candidates.push_back({a, b});
  std::pair<uint32_t, uint32_t> chosen{a, b};
  for (const auto& c : candidates) {
    const SvgCost cost = estimate_svg_cost(tree, c.first, c.second, nullptr);
    if (!passed(cost.code)) return {cost.code};
    if (cost.work <= kMaxSvgWork && cost.pixels <= allowance) {
      chosen = c;
      break;
    }
  }
  double budget = 786'432;
  if (chosen.first > a || chosen.second > b) {
    const SvgCost cost = estimate_svg_cost(tree, chosen.first, chosen.second, &budget);
    if (!passed(cost.code)) return {cost.code};
    if (cost.work <= kMaxSvgWork && cost.pixels <= allowance)
      return {kAccepted, chosen.first, chosen.second, cost.pixels};
    // What the failed attempt left over stays: if it used 200,000, the last estimate starts with
    // 586,432 + 786,432 = 1,372,864.
    budget += 786'432;
  }
  const SvgCost cost = estimate_svg_cost(tree, a, b, &budget);
  if (!passed(cost.code)) return {cost.code};
  // Nothing smaller is left to try, so too much work now refuses the picture.
  if (cost.work > kMaxSvgWork) return {SvgRejection::TooCostly};
  return {kAccepted, a, b, cost.pixels};
}

}  // namespace vmq::svg
