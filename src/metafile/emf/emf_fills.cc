// Block transfers without a source bitmap and gradient fills. The output
// carries flat colours only, so a gradient becomes at most 64 bands, each
// reaching to the far end so that later bands cover the rest of earlier ones
// and every visible band shows the colour of its middle.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "metafile/emf/emf_records.h"
#include "metafile/emf/emf_types.h"

namespace vmq::metafile {

namespace {

// Both counts are checked against these limits before anything is allocated, so the largest
// accepted triangle record needs 36 + 16 * 4096 + 12 * 4096 = 114,724 bytes.
constexpr uint64_t kMaxGradientVertices = 4096;
constexpr uint64_t kMaxGradientItems = 4096;
constexpr int kMaxBands = 64;

// One corner in logical units. The colour stays in floating point so that bands can be
// interpolated without rounding until the final byte.
struct Vertex {
  double x = 0, y = 0;
  std::array<double, 3> color{};  // red, green, blue in 0..255
};

// A channel value as a byte: rounded, clamped, and 0 when not finite.
uint32_t channel_byte(double value) {
  // This test has to come before the cast: clamp passes NaN through, and converting NaN to an
  // integer is undefined.
  if (!std::isfinite(value)) return 0;
  return static_cast<uint32_t>(std::clamp(std::round(value), 0.0, 255.0));
}

// Packs red into the lowest byte, then green, then blue. For example (255, 128, 0) becomes
// 0x0080FF.
std::string band_color(const std::array<double, 3>& rgb) {
  return color_text(channel_byte(rgb[0]) | channel_byte(rgb[1]) << 8 | channel_byte(rgb[2]) << 16);
}

// One band for each unit of channel change, from 1 to 64: a range of 0 gives 1, 10 gives 10 and
// 200 gives 64.
int band_count(double range) {
  const double n = std::ceil(range);
  // Written as a negated comparison so that NaN also ends up as one band.
  if (!(n >= 1)) return 1;
  return n > kMaxBands ? kMaxBands : static_cast<int>(n);
}

// Needs at least one point, and a current path holding nothing else, since the polygon is built
// there and then painted without a stroke.
void fill_polygon(MetafilePlayer& player, const std::vector<LogicalPoint>& points, std::string color) {
  player.path_move_to(points[0]);
  for (size_t i = 1; i < points.size(); ++i) player.path_line_to(points[i]);
  player.append_close();
  player.emit_path(std::move(color), std::nullopt);
}

// The two vertices are opposite corners, in either order, because the steps from a to b are
// signed. Red from 0 to 255 gives 64 strips: the first is coloured 255 * 0.5 / 64, rounded to 2,
// and the last 255 * 63.5 / 64, rounded to 253.
void fill_gradient_rect(MetafilePlayer& player, const Vertex& a, const Vertex& b, bool vertical) {
  if (a.x == b.x || a.y == b.y) return;
  double largest = 0;
  for (int c = 0; c < 3; ++c) largest = std::max(largest, std::fabs(b.color[c] - a.color[c]));
  const int n = band_count(largest);
  for (int i = 0; i < n && !player.aborted; ++i) {
    const double t = static_cast<double>(i) / n;
    if (vertical) {
      player.add_rectangle(a.x, a.y + t * (b.y - a.y), b.x, b.y);
    } else {
      player.add_rectangle(a.x + t * (b.x - a.x), a.y, b.x, b.y);
    }
    std::array<double, 3> rgb;
    for (int c = 0; c < 3; ++c) rgb[c] = a.color[c] + (b.color[c] - a.color[c]) * (t + 0.5 / n);
    player.emit_path(band_color(rgb), std::nullopt);
  }
}

// Bands run across the direction in which the channel with the widest range changes. With A(0,0),
// B(10,0), C(0,10) and red 0, 100, 0, area2 is 100 and red's gradient is (10, 0), so 64 bands of
// width 10 / 64 advance along x.
void fill_gradient_triangle(MetafilePlayer& player, const Vertex& a, const Vertex& b, const Vertex& c) {
  const double area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  // Corners on one line enclose nothing, and area2 is the divisor of the gradients below.
  if (area2 == 0) return;
  // Each channel is the plane through the three vertices.
  std::array<double, 3> gx, gy, range;
  for (int k = 0; k < 3; ++k) {
    const double db = b.color[k] - a.color[k], dc = c.color[k] - a.color[k];
    gx[k] = ((c.y - a.y) * db - dc * (b.y - a.y)) / area2;
    gy[k] = ((b.x - a.x) * dc - db * (c.x - a.x)) / area2;
    range[k] = std::max({a.color[k], b.color[k], c.color[k]}) - std::min({a.color[k], b.color[k], c.color[k]});
  }
  auto plane = [&](double x, double y) {
    std::array<double, 3> rgb;
    for (int k = 0; k < 3; ++k) rgb[k] = a.color[k] + gx[k] * (x - a.x) + gy[k] * (y - a.y);
    return rgb;
  };
  // Picks the channel with the largest range. Ties go to the later channel, so a grey gradient is
  // led by blue.
  int dominant = range[0] > range[1] ? 0 : 1;
  if (!(range[2] < range[dominant])) dominant = 2;
  const double length = std::hypot(gx[dominant], gy[dominant]);
  const std::array<LogicalPoint, 3> corners{LogicalPoint{a.x, a.y}, LogicalPoint{b.x, b.y}, LogicalPoint{c.x, c.y}};
  // Three equal colours give a zero gradient, which has no direction to divide by. Infinite, NaN
  // and subnormal lengths take the same way out, as one flat polygon.
  if (!std::isnormal(length)) {
    fill_polygon(player, {corners.begin(), corners.end()}, band_color(a.color));
    return;
  }
  const double dx = gx[dominant] / length, dy = gy[dominant] / length;
  // Distance along the unit gradient. Bands are intervals of this value, from the lowest corner to
  // the highest.
  auto project = [&](const LogicalPoint& p) { return dx * p.x + dy * p.y; };
  double low = project(corners[0]), high = low;
  for (const LogicalPoint& p : corners) low = std::min(low, project(p)), high = std::max(high, project(p));
  const int n = band_count(range[dominant]);
  const double width = (high - low) / n;
  // Edges C->A, A->B, B->C, each cut where it crosses the band's lower line.
  const std::array<int, 3> from{2, 0, 1}, to{0, 1, 2};
  std::vector<LogicalPoint> band;
  for (int k = 0; k < n && !player.aborted; ++k) {
    const double s = low + k * width;
    band.clear();
    // Clips the triangle to the side at or above s. A corner exactly on the line is kept, and the
    // edge order keeps the outline connected. The first band has s equal to low and is therefore
    // the whole triangle.
    for (int e = 0; e < 3; ++e) {
      const LogicalPoint& p = corners[from[e]];
      const LogicalPoint& q = corners[to[e]];
      const double sp = project(p), sq = project(q);
      auto crossing = [&] {
        // Called only when one end is below s and the other is not, so the divisor cannot be zero.
        const double t = (s - sp) / (sq - sp);
        return LogicalPoint{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
      };
      if (sq >= s) {
        if (sp < s) band.push_back(crossing());
        band.push_back(q);
      } else if (sp >= s) {
        band.push_back(crossing());
      }
    }
    // Rounding near the tip can leave too few points for an area; an empty band would also divide
    // by zero in the mean.
    if (band.size() < 3) continue;
    LogicalPoint mean;
    for (const LogicalPoint& p : band) mean.x += p.x, mean.y += p.y;
    mean.x /= static_cast<double>(band.size());
    mean.y /= static_cast<double>(band.size());
    // Moves the mean along the gradient to the middle of the visible strip. The leading channel
    // then takes the strip's middle value, while the other two are sampled at the mean's position
    // across it.
    const double shift = s + width / 2 - project(mean);
    fill_polygon(player, band, band_color(plane(mean.x + shift * dx, mean.y + shift * dy)));
  }
}

}  // namespace

bool play_emf_bitblt(MetafilePlayer& player, const ByteView& record) {
  // Bytes 88 and 96 hold the sizes of the bitmap header and of its bits; both must be zero, as
  // there is no source to draw.
  if (record.size() < 100 || record.u32(88) != 0 || record.u32(96) != 0) return false;
  std::optional<std::string> fill;
  const uint32_t operation = record.u32(40);
  switch (operation) {
    case kRopBlackness: fill = color_text(0); break;
    case kRopWhiteness: fill = color_text(0xFFFFFF); break;
    case kRopPatCopy: fill = player.brush_fill(); break;
    case kRopDestination: break;
    default: return false;
  }
  // Comes before the no-op below, so even a transfer that leaves the destination alone is refused
  // inside a path bracket.
  if (player.in_bracket) return false;
  if (operation == kRopDestination) return true;
  player.flush_open_figure();
  const double x = record.i32(24), y = record.i32(28);
  const double width = record.i32(32), height = record.i32(36);
  // An empty block is accepted and draws nothing. Negative sizes go on and give the corners in
  // reverse order.
  if (width == 0 || height == 0) return true;
  player.add_rectangle(x, y, x + width, y + height);
  player.emit_path(std::move(fill), std::nullopt);
  return true;
}

bool play_emf_gradient_fill(MetafilePlayer& player, const ByteView& record) {
  if (player.in_bracket || record.size() < 36) return false;
  const uint64_t vertex_count = record.u32(24);
  const uint64_t item_count = record.u32(28);
  const uint32_t mode = record.u32(32);
  if (mode > 2) return false;
  // Mode 2 lists three vertex indices per triangle; modes 0 and 1 list two per rectangle, shaded
  // left to right or top to bottom.
  const uint64_t per_item = mode == 2 ? 3 : 2;
  if (vertex_count > kMaxGradientVertices || item_count > kMaxGradientItems) return false;
  const uint64_t items_at = 36 + 16 * vertex_count;
  // Covers all vertices and indices at once, before the table is allocated. One triangle over
  // three vertices needs 36 + 48 + 12 = 96 bytes.
  if (record.size() < items_at + 4 * per_item * item_count) return false;

  std::vector<Vertex> vertices(static_cast<size_t>(vertex_count));
  for (uint64_t i = 0; i < vertex_count; ++i) {
    const uint64_t at = 36 + 16 * i;
    Vertex& v = vertices[static_cast<size_t>(i)];
    v.x = record.i32(at);
    v.y = record.i32(at + 4);
    // Channels are stored in 16 bits and only the high byte counts, so 0xFF00 becomes 255. The
    // alpha value after them is not read.
    for (int c = 0; c < 3; ++c) v.color[c] = record.u16(at + 8 + 2 * c) >> 8;
  }

  player.flush_open_figure();
  for (uint64_t item = 0; item < item_count && !player.aborted; ++item) {
    std::array<const Vertex*, 3> picked{};
    for (uint64_t k = 0; k < per_item; ++k) {
      const uint64_t index = record.u32(items_at + 4 * (per_item * item + k));
      // Earlier items may already have been painted at this point; that does no harm because a
      // refusal gives up the whole picture.
      if (index >= vertex_count) return false;
      picked[k] = &vertices[static_cast<size_t>(index)];
    }
    if (mode == 2) {
      fill_gradient_triangle(player, *picked[0], *picked[1], *picked[2]);
    } else {
      fill_gradient_rect(player, *picked[0], *picked[1], mode == 1);
    }
  }
  // Also reached when the player has aborted; the record loop tests that flag itself after the
  // call.
  return true;
}

}  // namespace vmq::metafile
