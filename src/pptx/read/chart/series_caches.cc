#include "pptx/read/chart/series_caches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "drawingml/attributes/attribute_parsers.h"

namespace vmq::pptx::chart {
namespace {

constexpr uint64_t kMaxIndex = std::numeric_limits<uint64_t>::max();
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

enum class Flavour { Numbers, Texts, Combined };

struct CachePoint {
  uint64_t index = 0;
  std::string text;
  double number = kGap;
};

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > kMaxIndex - b ? kMaxIndex : a + b; }

// "idx": trimmed, an optional "+", decimal digits, no overflow.
std::optional<uint64_t> read_idx(const ChartNode& pt) {
  auto raw = attribute(pt, "idx");
  if (!raw) return std::nullopt;
  std::string_view text = trim_text(*raw);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (kMaxIndex - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

const ChartNode* find_cache(const ChartNode* source, const std::string_view* names, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (const ChartNode* found = at_or_below(source, names[i])) return found;
  }
  return nullptr;
}

// Steps 1 to 8 of reading one cache; `points_of` is the element holding the
// "pt" children (the cache itself, or a multi-level cache's leaf level).
std::vector<CachePoint> read_points(const ChartNode& cache, const ChartNode& points_of, Flavour flavour,
                                    ChartReadContext& context, size_t& length) {
  length = 0;
  std::vector<CachePoint> points;
  const uint64_t budget = context.points_left;
  uint64_t examined = 0;
  if (budget > 0) {
    const uint64_t limit = std::min<uint64_t>(budget, kMaxCachePoints);
    uint64_t running = 0;
    for (const ChartNode& pt : points_of.children) {
      if (examined == limit) break;
      if (pt.local != "pt") continue;
      ++examined;
      CachePoint point;
      const ChartNode* v = first_child(pt, "v");
      if (v) point.text = std::string(trim_text(node_text(*v)));
      if (flavour != Flavour::Texts && v) {
        if (auto number = drawingml::parse_attr_f64(std::string_view(point.text))) point.number = *number;
      }
      if (flavour == Flavour::Numbers && (!v || std::isnan(point.number))) continue;
      point.index = read_idx(pt).value_or(running);
      running = saturating_add(point.index, 1);
      points.push_back(std::move(point));
    }
  }
  const uint64_t left = budget - examined;
  context.points_left = left;
  const uint64_t given = points.size();
  std::optional<uint32_t> declared = drawingml::parse_attr_u32(child_value(cache, "ptCount"));
  bool any = false;
  uint64_t largest = 0;
  for (const CachePoint& point : points) {
    if (declared && point.index >= *declared) continue;
    largest = any ? std::max(largest, point.index) : point.index;
    any = true;
  }
  if (!any) return {};
  const uint64_t room = saturating_add(std::min<uint64_t>(left, kMaxCachePoints), given);
  const uint64_t slots = std::min({saturating_add(largest, 1), room, static_cast<uint64_t>(kMaxCachePoints)});
  if (slots > given) context.take_points(slots - given);
  length = static_cast<size_t>(slots);
  return points;
}

std::vector<CachePoint> read_cache(const ChartNode* source, Flavour flavour, ChartReadContext& context,
                                   size_t& length) {
  static constexpr std::array<std::string_view, 2> kNumberCaches = {"numCache", "numLit"};
  static constexpr std::array<std::string_view, 5> kTextCaches = {"strCache", "multiLvlStrCache", "numCache",
                                                                  "strLit", "numLit"};
  length = 0;
  const ChartNode* cache = flavour == Flavour::Texts ? find_cache(source, kTextCaches.data(), kTextCaches.size())
                                                     : find_cache(source, kNumberCaches.data(), kNumberCaches.size());
  if (!cache) return {};
  const ChartNode* points_of = cache;
  if (cache->local == "multiLvlStrCache") {
    // Its points stand in levels; the first level holds the leaf labels.
    points_of = first_child(*cache, "lvl");
    if (!points_of) return {};
  }
  return read_points(*cache, *points_of, flavour, context, length);
}

}  // namespace

ChartValueList read_number_list(const ChartNode* source, ChartReadContext& context) {
  size_t length = 0;
  std::vector<CachePoint> points = read_cache(source, Flavour::Numbers, context, length);
  ChartValueList out(length, kGap);
  for (const CachePoint& point : points) {
    if (point.index < length) out[static_cast<size_t>(point.index)] = point.number;
  }
  return out;
}

std::vector<std::string> read_text_list(const ChartNode* source, ChartReadContext& context) {
  size_t length = 0;
  std::vector<CachePoint> points = read_cache(source, Flavour::Texts, context, length);
  std::vector<std::string> out(length);
  for (CachePoint& point : points) {
    if (point.index < length) out[static_cast<size_t>(point.index)] = std::move(point.text);
  }
  return out;
}

XListData read_combined_x_list(const ChartNode* source, ChartReadContext& context) {
  size_t length = 0;
  std::vector<CachePoint> points = read_cache(source, Flavour::Combined, context, length);
  XListData out;
  out.texts.resize(length);
  out.numbers.assign(length, kGap);
  for (CachePoint& point : points) {
    if (point.index >= length) continue;
    out.texts[static_cast<size_t>(point.index)] = std::move(point.text);
    out.numbers[static_cast<size_t>(point.index)] = point.number;
  }
  return out;
}

}  // namespace vmq::pptx::chart
