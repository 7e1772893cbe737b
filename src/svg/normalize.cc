#include "svg/normalize.h"

#include "svg/values.h"

namespace vmq::svg {

std::optional<ValueKind> attribute_value_kind(std::string_view name) {
  static constexpr std::pair<std::string_view, ValueKind> kKinds[] = {
      {"opacity", ValueKind::Number},        {"fill-opacity", ValueKind::Number},
      {"stop-opacity", ValueKind::Number},   {"stroke-width", ValueKind::Number},
      {"stroke-opacity", ValueKind::Number}, {"stroke-dashoffset", ValueKind::Number},
      {"stroke-miterlimit", ValueKind::MiterLimit},
      {"fill", ValueKind::Paint},            {"stroke", ValueKind::Paint},
      {"color", ValueKind::Color},           {"stop-color", ValueKind::StopColor},
      {"clip-path", ValueKind::Reference},   {"mask", ValueKind::Reference},
      {"filter", ValueKind::Reference},      {"marker-start", ValueKind::Reference},
      {"marker-mid", ValueKind::Reference},  {"marker-end", ValueKind::Reference},
      {"display", ValueKind::Keyword},       {"overflow", ValueKind::Keyword},
      {"visibility", ValueKind::Keyword},    {"fill-rule", ValueKind::Keyword},
      {"clip-rule", ValueKind::Keyword},     {"stroke-linecap", ValueKind::Keyword},
      {"stroke-linejoin", ValueKind::Keyword}, {"shape-rendering", ValueKind::Keyword},
      {"transform", ValueKind::Transform},   {"stroke-dasharray", ValueKind::DashArray},
      {"paint-order", ValueKind::PaintOrder}, {"font-size", ValueKind::FontSize},
  };
  for (const auto& [known, kind] : kKinds)
    if (known == name) return kind;
  return std::nullopt;
}

namespace {

void write_path_data(std::string_view value, std::string& out) {
  PathReader reader(value);
  while (auto s = reader.next()) {
    out.push_back(s->relative ? static_cast<char>(s->command - 'A' + 'a') : s->command);
    for (int i = 0; i < s->count; ++i) {
      if (i > 0) out.push_back(' ');
      write_svg_number(s->v[i], out);
    }
  }
}

void write_points(std::string_view value, std::string& out) {
  PointsReader reader(value);
  bool first = true;
  while (auto p = reader.next()) {
    if (!first) out.push_back(' ');
    first = false;
    write_svg_number((*p)[0], out);
    out.push_back(',');
    write_svg_number((*p)[1], out);
  }
}

void write_dash_array(std::string_view value, std::string& out) {
  ValueReader reader(value);
  bool any = false;
  while (!reader.at_end()) {
    auto length = reader.length();
    if (!length) break;
    if (any) out.push_back(' ');
    write_svg_length(*length, out);
    any = true;
    reader.skip_spaces();
    if (reader.consume(',')) reader.skip_spaces();
  }
  if (!any) out += "none";
}

void write_color_or_fallback(PaintKind kind, const Rgba& color, std::string& out) {
  if (kind == PaintKind::None) out += "none";
  else if (kind == PaintKind::CurrentColor) out += "currentColor";
  else write_svg_color(color, out);
}

}  // namespace

SvgRejection normalize_svg_value(ValueKind kind, std::string_view name, std::string_view value, std::string& out,
                                 const IdIndex& index) {
  if (kind == ValueKind::Paint) {
    if (auto found = paint_reference(value); !passed(found.code)) return found.code;
  } else if (kind == ValueKind::Reference) {
    if (auto found = func_iri_reference(value); !passed(found.code)) return found.code;
  }
  if (kind == ValueKind::PathData) {
    write_path_data(value, out);
    return kAccepted;
  }
  if (kind == ValueKind::Points) {
    write_points(value, out);
    return kAccepted;
  }
  if (value.size() > kMaxValueBytes) return SvgRejection::TooComplex;
  if (value == "inherit") {
    out += "inherit";
    return kAccepted;
  }
  switch (kind) {
    case ValueKind::Number:
    case ValueKind::FontSize: {
      if (auto length = parse_whole_length(value)) write_svg_length(*length, out);
      else if (kind == ValueKind::FontSize) write_svg_keyword(value, out);
      else out += kUnreadableToken;
      return kAccepted;
    }
    case ValueKind::MiterLimit: {
      if (auto number = parse_whole_number(value)) write_svg_number(*number, out);
      else out += kUnreadableToken;
      return kAccepted;
    }
    case ValueKind::Paint: {
      auto paint = parse_svg_paint(value);
      if (!paint) {
        out += kUnreadableToken;
        return kAccepted;
      }
      switch (paint->kind) {
        case PaintKind::None:
        case PaintKind::Inherit: out += "none"; break;
        case PaintKind::CurrentColor: out += "currentColor"; break;
        case PaintKind::Color: write_svg_color(paint->color, out); break;
        case PaintKind::ContextFill:
        case PaintKind::ContextStroke: return SvgRejection::Unsupported;
        case PaintKind::Url: {
          if (auto code = check_svg_reference(paint->id, name, index); !passed(code)) return code;
          out += "url(#";
          out += paint->id;
          out += ")";
          if (paint->fallback) {
            out.push_back(' ');
            write_color_or_fallback(*paint->fallback, paint->fallback_color, out);
          }
          break;
        }
      }
      return kAccepted;
    }
    case ValueKind::Color:
    case ValueKind::StopColor: {
      if (kind == ValueKind::StopColor && value == "currentColor") return SvgRejection::Unsupported;
      if (auto color = parse_svg_color(value)) write_svg_color(*color, out);
      else out += kUnreadableToken;
      return kAccepted;
    }
    case ValueKind::Reference: {
      if (value == "none") {
        out += "none";
        return kAccepted;
      }
      auto id = parse_url_reference(value);
      if (!id) {
        out += kUnreadableToken;
        return kAccepted;
      }
      if (auto code = check_svg_reference(*id, name, index); !passed(code)) return code;
      out += "url(#";
      out += *id;
      out += ")";
      return kAccepted;
    }
    case ValueKind::Keyword: write_svg_keyword(value, out); return kAccepted;
    case ValueKind::Transform: {
      auto m = parse_svg_transform(value);
      if (!m) {
        out += kUnreadableToken;
        return kAccepted;
      }
      out += "matrix(";
      const double v[6] = {m->a, m->b, m->c, m->d, m->e, m->f};
      for (int i = 0; i < 6; ++i) {
        if (i > 0) out.push_back(' ');
        write_svg_number(v[i], out);
      }
      out += ")";
      return kAccepted;
    }
    case ValueKind::DashArray: write_dash_array(value, out); return kAccepted;
    case ValueKind::PaintOrder: {
      auto order = parse_paint_order(value);
      if (!order) {
        out += kUnreadableToken;
        return kAccepted;
      }
      static constexpr std::string_view kNames[] = {"fill", "stroke", "markers"};
      for (int i = 0; i < 3; ++i) {
        if (i > 0) out.push_back(' ');
        out += kNames[static_cast<int>((*order)[i])];
      }
      return kAccepted;
    }
    case ValueKind::ViewBox: {
      auto box = parse_view_box(value);
      if (!box) {
        out += kUnreadableToken;
        return kAccepted;
      }
      for (int i = 0; i < 4; ++i) {
        if (i > 0) out.push_back(' ');
        write_svg_number((*box)[i], out);
      }
      return kAccepted;
    }
    case ValueKind::AspectRatio: {
      auto ratio = parse_aspect_ratio(value);
      if (!ratio) {
        out += kUnreadableToken;
        return kAccepted;
      }
      if (ratio->defer) out += "defer ";
      out += align_name(ratio->align);
      if (ratio->slice) out += " slice";
      return kAccepted;
    }
    case ValueKind::PathData:
    case ValueKind::Points: break;
  }
  return kAccepted;
}

}  // namespace vmq::svg
