#include "pptx/read/geometry/custom_path_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/attr/numeric_attributes.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

using drawingml::GeometryPathCommand;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegreesToRadians = kPi / 180;

double positive_remainder(double value, double modulus) {
  double r = std::fmod(value, modulus);
  return r < 0 ? r + modulus : r;
}

// Extent of a path: its own attribute, else the shape size's; finite and > 0.
std::optional<double> path_extent(const XmlElement& path, std::string_view name, std::optional<double> fallback) {
  std::optional<double> extent;
  if (const XmlString* value = attribute_named(path, name)) {
    extent = parse_number_text(*value);
  } else {
    extent = fallback;
  }
  if (!extent || !std::isfinite(*extent) || !(*extent > 0)) return std::nullopt;
  return extent;
}

struct PathState {
  bool first = true;
  bool has_start = false;
  PathPoint current;
  PathPoint start;
};

// The angle on the ellipse (wR, hR) whose parametric point lies at `angle`.
double parametric_angle(double angle, double w_r, double h_r) {
  double r = positive_remainder(angle, kTwoPi);
  double t = positive_remainder(std::atan2(std::sin(r) * w_r, std::cos(r) * h_r), kTwoPi);
  return std::floor(angle / kTwoPi) * kTwoPi + t;
}

// Appends the arc's cubic segments; false when the arc is unusable.
// `budget` counts this command and the ones still allowed.
bool convert_arc(const XmlElement& arc, double w, double h, size_t budget, PathState& state,
                 std::vector<GeometryPathCommand>& out, size_t& emitted) {
  auto w_r = read_finite_float_attribute(arc.attributes, "wR");
  auto h_r = read_finite_float_attribute(arc.attributes, "hR");
  auto st_ang = read_finite_float_attribute(arc.attributes, "stAng");
  auto sw_ang = read_finite_float_attribute(arc.attributes, "swAng");
  if (!w_r || !h_r || !st_ang || !sw_ang || !(*w_r > 0) || !(*h_r > 0)) return false;
  double st = positive_remainder(*st_ang, 21600000) / 60000 * kDegreesToRadians;
  double sw = *sw_ang / 60000 * kDegreesToRadians;
  if (std::fabs(sw) > static_cast<double>(budget) * kPi / 2) return false;
  emitted = 0;
  if (sw == 0) return true;
  double s = parametric_angle(st, *w_r, *h_r);
  double e = parametric_angle(st + sw, *w_r, *h_r);
  double delta = e - s;
  double count = std::ceil(std::fabs(delta) / (kPi / 2));
  if (!(count >= 1) || count > static_cast<double>(budget)) return false;
  size_t n = static_cast<size_t>(count);
  double rx = *w_r / w;
  double ry = *h_r / h;
  if (!std::isfinite(rx) || !std::isfinite(ry)) return false;
  double v = delta / static_cast<double>(n);
  double k = 4.0 / 3.0 * std::tan(v / 4);
  double cx = state.current.x - rx * std::cos(s);
  double cy = state.current.y - ry * std::sin(s);
  PathPoint from = state.current;
  for (size_t i = 0; i < n; ++i) {
    double a = s + static_cast<double>(i) * v;
    double b = a + v;
    drawingml::PathCubic cubic;
    cubic.x = cx + rx * std::cos(b);
    cubic.y = cy + ry * std::sin(b);
    cubic.cp1x = from.x - k * rx * std::sin(a);
    cubic.cp1y = from.y + k * ry * std::cos(a);
    cubic.cp2x = cubic.x + k * rx * std::sin(b);
    cubic.cp2y = cubic.y - k * ry * std::cos(b);
    for (double value : {cubic.cp1x, cubic.cp1y, cubic.cp2x, cubic.cp2y, cubic.x, cubic.y}) {
      if (!std::isfinite(value)) return false;
    }
    out.push_back(GeometryPathCommand{cubic});
    from = PathPoint{cubic.x, cubic.y};
  }
  state.current = from;
  emitted = n;
  return true;
}

enum class CommandKind { Move, Line, Quad, Cubic, Close, Arc, Unknown };

template <size_t N>
bool equals_literal(std::string_view text, const char (&literal)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

// Inline, as every command of every path asks it.
[[gnu::always_inline]] inline CommandKind kind_of_local(std::string_view local) {
  switch (local.size()) {
    case 4:
      return equals_literal(local, "lnTo") ? CommandKind::Line : CommandKind::Unknown;
    case 5:
      if (equals_literal(local, "close")) return CommandKind::Close;
      return equals_literal(local, "arcTo") ? CommandKind::Arc : CommandKind::Unknown;
    case 6:
      return equals_literal(local, "moveTo") ? CommandKind::Move : CommandKind::Unknown;
    case 9:
      return equals_literal(local, "quadBezTo") ? CommandKind::Quad : CommandKind::Unknown;
    case 10:
      return equals_literal(local, "cubicBezTo") ? CommandKind::Cubic : CommandKind::Unknown;
    default:
      return CommandKind::Unknown;
  }
}

// The command an element names, its local name compared once. Commands
// nearly always carry a one-letter prefix ("a:lnTo"): what follows it is the
// local name whenever it names a command, since no command name holds ':'.
CommandKind command_kind(std::string_view qualified) {
  if (qualified.size() > 2 && qualified[1] == ':') {
    const CommandKind kind = kind_of_local(qualified.substr(2));
    if (kind != CommandKind::Unknown) return kind;
  }
  return kind_of_local(local_part(qualified));
}

size_t point_count(CommandKind kind) {
  switch (kind) {
    case CommandKind::Move:
    case CommandKind::Line:
      return 1;
    case CommandKind::Quad:
      return 2;
    case CommandKind::Cubic:
      return 3;
    default:
      return 0;
  }
}

// Exactly `count` (at most 3) child elements, each a "pt" that reads; the
// same points collect_path_points gives, and false whenever its points would
// not suit the command.
bool read_command_points(const XmlElement& command, size_t count, double w, double h, PathPoint* points) {
  size_t found = 0;
  for (const XmlNode& node : command.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    if (found == count || !has_local_name(child->name, "pt")) return false;
    if (!read_path_point(*child, w, h, points[found])) return false;
    ++found;
  }
  return found == count;
}

// Reads one command into `out`; false discards the whole result.
bool read_command(const XmlElement& command, double w, double h, size_t& budget, PathState& state,
                  std::vector<GeometryPathCommand>& out) {
  if (budget == 0) return false;
  const CommandKind kind = command_kind(command.name);
  if (kind == CommandKind::Unknown) return false;
  if (kind != CommandKind::Move && kind != CommandKind::Close && state.first) return false;
  PathPoint p[3];
  if (!read_command_points(command, point_count(kind), w, h, p)) return false;
  size_t used = 1;
  switch (kind) {
    case CommandKind::Move:
      out.push_back(GeometryPathCommand{drawingml::PathMove{p[0].x, p[0].y}});
      state.current = state.start = p[0];
      state.has_start = true;
      break;
    case CommandKind::Line:
      out.push_back(GeometryPathCommand{drawingml::PathLine{p[0].x, p[0].y}});
      state.current = p[0];
      break;
    case CommandKind::Quad:
      out.push_back(GeometryPathCommand{drawingml::PathQuad{p[0].x, p[0].y, p[1].x, p[1].y}});
      state.current = p[1];
      break;
    case CommandKind::Cubic:
      out.push_back(GeometryPathCommand{drawingml::PathCubic{p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y}});
      state.current = p[2];
      break;
    case CommandKind::Close:
      if (!state.has_start) return false;
      out.push_back(GeometryPathCommand{drawingml::PathClose{}});
      state.current = state.start;
      break;
    case CommandKind::Arc: {
      size_t emitted = 0;
      if (!convert_arc(command, w, h, budget, state, out, emitted)) return false;
      // A zero sweep emits nothing yet still spends the command.
      used = emitted == 0 ? 1 : emitted;
      break;
    }
    case CommandKind::Unknown:
      return false;
  }
  if (used > budget) return false;
  budget -= used;
  state.first = false;
  return true;
}

}  // namespace

std::vector<CustomGeometryPath> read_custom_geometry_paths(const XmlElement& cust_geom, std::optional<ShapeSize> size) {
  std::vector<CustomGeometryPath> paths;
  const XmlElement* list = child_named(cust_geom, "pathLst");
  if (!list) return paths;
  size_t budget = kPathCommandBudget;
  for (const XmlNode& node : list->children) {
    const XmlElement* path = node.as_element();
    if (!path || local_part(path->name) != "path") continue;
    auto w = path_extent(*path, "w", size ? std::optional<double>(size->width) : std::nullopt);
    auto h = path_extent(*path, "h", size ? std::optional<double>(size->height) : std::nullopt);
    if (!w || !h) return {};
    PathState state;
    CustomGeometryPath out;
    // One command per child element, but for arcs: reserved once, not grown.
    size_t commands = 0;
    for (const XmlNode& command_node : path->children) commands += command_node.is_element() ? 1 : 0;
    out.commands.reserve(std::min(commands, budget));
    for (const XmlNode& command_node : path->children) {
      const XmlElement* command = command_node.as_element();
      if (!command) continue;
      if (!read_command(*command, *w, *h, budget, state, out.commands)) return {};
    }
    if (out.commands.empty()) continue;
    const XmlString* fill = attribute_named(*path, "fill");
    out.no_fill = fill && *fill == "none";
    const XmlString* stroke = attribute_named(*path, "stroke");
    out.no_stroke = stroke && (*stroke == "false" || *stroke == "off" || *stroke == "0");
    paths.push_back(std::move(out));
  }
  return paths;
}

}  // namespace vmq::pptx::read
