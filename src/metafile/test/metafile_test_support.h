// Compact text of converted paths, so that expectations read like the drawing.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "metafile/metafile.h"
#include "metafile/test/metafile_builder.h"

namespace vmq::metafile::testing {

inline std::string number(double v) {
  char text[32];
  // Six significant digits hide rounding noise from the mapping, so 0.1 prints as "0.1", and large
  // values switch to exponents, as in "1e+07". The longest such text fits easily in 32 characters.
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// "M0,0 L0.5,0 C1,1 2,2 3,3 Z"
inline std::string commands_text(const drawingml::PathCommands& path) {
  using drawingml::GeometryPathCommand;
  std::string out;
  for (const GeometryPathCommand& c : path) {
    if (!out.empty()) out += ' ';
    if (const auto* m = std::get_if<GeometryPathCommand::Move>(&c.value)) {
      out += "M" + number(m->x) + "," + number(m->y);
    } else if (const auto* l = std::get_if<GeometryPathCommand::Line>(&c.value)) {
      out += "L" + number(l->x) + "," + number(l->y);
    } else if (const auto* b = std::get_if<GeometryPathCommand::Cubic>(&c.value)) {
      out += "C" + number(b->cp1x) + "," + number(b->cp1y) + " " + number(b->cp2x) + "," + number(b->cp2y) + " " +
             number(b->x) + "," + number(b->y);
    } else if (std::holds_alternative<GeometryPathCommand::Close>(c.value)) {
      out += "Z";
    } else {
      // Any other kind of command gets a text that matches no expected drawing, so it fails the
      // comparison instead of vanishing.
      out += "Q?";
    }
  }
  return out;
}

// "fill=#ffffff stroke=#000000/0 evenOdd" plus the clip when there is one.
inline std::string style_text(const MetafilePath& p) {
  // The even-odd and clip parts appear only when set, so a winding path shows by the missing word.
  std::string out = "fill=" + p.fill.value_or("none");
  out += " stroke=" + (p.stroke ? p.stroke->color + "/" + number(p.stroke->width) : std::string("none"));
  if (p.evenOdd) out += " evenOdd";
  if (p.clip) out += " clip=" + number(p.clip->x0) + "," + number(p.clip->y0) + "," + number(p.clip->x1) + "," +
                     number(p.clip->y1);
  return out;
}

// An empty optional means the picture was refused; an empty vector means it played and drew
// nothing.
inline std::optional<std::vector<MetafilePath>> convert(const Bytes& bytes) {
  return convert_metafile(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

// Both of those cases give 0 here, so a test that must tell them apart has to call convert itself.
inline size_t path_count(const Bytes& bytes) {
  auto paths = convert(bytes);
  return paths ? paths->size() : 0;
}

}  // namespace vmq::metafile::testing
