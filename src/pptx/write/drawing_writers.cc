/*
 * Turns colours, gradients, fills and outlines of the model into DrawingML elements, built from
 * the inside out. write_color is the base: write_gradient calls it for each stop, and write_fill
 * and write_line call both. It reports a colour it cannot write as an empty result, and each
 * caller decides what that means: write_gradient gives up the whole gradient, write_fill returns a
 * write error of the part, and write_line goes on without that paint.
 */
#include "pptx/write/drawing_writers.h"

#include <cstdint>
#include <string>
#include <utility>

#include "pptx/write/number_text.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

XmlElement element(std::string_view prefix, std::string_view local) { return XmlElement(XmlString(qualified(prefix, local))); }

XmlElement valued(std::string_view prefix, std::string_view local, std::string value) {
  return with_attribute_owned(element(prefix, local), "val", std::move(value));
}

// Maps four long slot names to the short ones DrawingML uses in "schemeClr"; another name, such as
// "accent1", passes through unchanged.
std::string_view scheme_alias(std::string_view slot) {
  if (slot == "background1") return "bg1";
  if (slot == "background2") return "bg2";
  if (slot == "text1") return "tx1";
  if (slot == "text2") return "tx2";
  return slot;
}

// An optional "+", then hexadecimal digits worth at most FF.
std::optional<uint32_t> hex_byte(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else return std::nullopt;
    value = value * 16 + digit;
    // Checked after each digit, so that value is at most 255 before the next multiplication and a
    // long text cannot overflow it. Leading zeros are accepted: "00FF" gives 255, while "100"
    // reaches 256 and is refused.
    if (value > 0xFF) return std::nullopt;
  }
  return value;
}

// The byte is a share of 255 and the element wants a share of 100000: "80" is 128, 128 / 255 is
// about 0.502, written as about 50196. A text that hex_byte refuses adds no element and raises no
// error.
void append_byte_fraction(XmlElement& color, std::string_view prefix, std::string_view local,
                          const std::optional<std::string>& text) {
  if (!text) return;
  const auto byte = hex_byte(*text);
  if (!byte) return;
  color.children.emplace_back(valued(prefix, local, scaled_integer_text(*byte / 255.0, 100000)));
}

void append_fraction(XmlElement& color, std::string_view prefix, std::string_view local,
                     const std::optional<double>& value) {
  if (value) color.children.emplace_back(valued(prefix, local, scaled_integer_text(*value, 100000)));
}

XmlElement line_end(std::string_view prefix, std::string_view local, const drawingml::LineEnd& end) {
  XmlElement out = with_attribute(element(prefix, local), "type", end.type);
  if (end.width) set_attribute(out, "w", *end.width);
  if (end.length) set_attribute(out, "len", *end.length);
  return out;
}

// write_line takes a true result as a line switched off, so a field added to the outline must be
// tested here too; otherwise an outline with only that field set would come out as "noFill".
bool nothing_set(const drawingml::ShapeOutline& outline) {
  return !outline.width && !outline.color && !outline.gradient && !outline.style && !outline.cap && !outline.join &&
         !outline.head_end && !outline.tail_end;
}

bool is_join_name(std::string_view join) { return join == "round" || join == "bevel" || join == "miter"; }

}  // namespace

std::optional<XmlElement> write_color(const drawingml::ColorValue& color, std::string_view prefix) {
  std::optional<XmlElement> out;
  std::optional<double> alpha = color.alpha;
  if (color.rgb) {
    std::string_view rgb = *color.rgb;
    // "srgbClr" takes six digits: eight (RRGGBBAA, as resolved colours are
    // written) carry an alpha, which an alpha of the colour itself overrides.
    if (rgb.size() == 8) {
      // The digits are tested one at a time because hex_byte accepts a leading "+", so "+F" as a
      // pair would pass for a byte.
      if (const auto high = hex_byte(rgb.substr(6, 1)), low = hex_byte(rgb.substr(7, 1)); high && low) {
        // "FF000080" gives high 8 and low 0, so 8 * 16 + 0 = 128 and an alpha of about 0.502, with
        // "FF0000" left as the colour. FF means opaque, which is also what a missing "alpha"
        // element means, so none is written.
        if (!alpha && *high * 16 + *low != 0xFF) alpha = (*high * 16 + *low) / 255.0;
        rgb = rgb.substr(0, 6);
      }
    }
    out = valued(prefix, "srgbClr", std::string(rgb));
  } else if (color.theme_color) {
    out = valued(prefix, "schemeClr", std::string(scheme_alias(*color.theme_color)));
  } else {
    return std::nullopt;
  }
  append_fraction(*out, prefix, "alpha", alpha);
  append_fraction(*out, prefix, "lumMod", color.luminance_modulation);
  append_fraction(*out, prefix, "lumOff", color.luminance_offset);
  append_fraction(*out, prefix, "satMod", color.saturation_modulation);
  append_byte_fraction(*out, prefix, "tint", color.theme_tint);
  append_byte_fraction(*out, prefix, "shade", color.theme_shade);
  return out;
}

std::optional<XmlElement> write_gradient(const drawingml::GradientFill& gradient, std::string_view prefix) {
  XmlElement stops = element(prefix, "gsLst");
  for (const drawingml::GradientStop& stop : gradient.stops) {
    std::optional<XmlElement> color = write_color(stop.color, prefix);
    if (!color) return std::nullopt;
    // The position is only rounded, not scaled, so it must already be in the file's unit, unlike
    // the fractions of a colour.
    XmlElement gs = with_attribute_owned(element(prefix, "gs"), "pos", format_integer(rounded_integer(stop.position)));
    gs.children.emplace_back(std::move(*color));
    stops.children.emplace_back(std::move(gs));
  }
  XmlElement out = element(prefix, "gradFill");
  out.children.emplace_back(std::move(stops));
  if (gradient.type == "linear") {
    // Angles are stored in 60000ths of a degree: 90 becomes 5400000.
    XmlElement lin = with_attribute_owned(element(prefix, "lin"), "ang",
                                          gradient.angle ? scaled_integer_text(*gradient.angle, 60000) : "0");
    out.children.emplace_back(with_attribute(std::move(lin), "scaled", "1"));
  } else {
    const std::string_view path =
        gradient.type == "radial" ? "circle" : gradient.type == "rectangular" ? "rect" : "shape";
    out.children.emplace_back(with_attribute(element(prefix, "path"), "path", path));
  }
  return out;
}

opc::PackageResult<XmlElement> write_fill(const drawingml::ShapeFill& fill, std::string_view prefix,
                                          std::string_view part) {
  if (fill.type == "none") return element(prefix, "noFill");
  if (fill.type == "solid") {
    std::optional<XmlElement> color = fill.color ? write_color(*fill.color, prefix) : std::nullopt;
    if (!color) return opc::PackageError::write(part, "solid fill without a serializable color");
    XmlElement out = element(prefix, "solidFill");
    out.children.emplace_back(std::move(*color));
    return out;
  }
  if (fill.type == "gradient") {
    if (!fill.gradient) return opc::PackageError::write(part, "gradient fill without stops");
    std::optional<XmlElement> out = write_gradient(*fill.gradient, prefix);
    if (!out) return opc::PackageError::write(part, "gradient stop without a color");
    return std::move(*out);
  }
  return opc::PackageError::write(part, "unsupported fill type " + fill.type);
}

// The children follow the order the DrawingML schema sets for "ln": paint, dash, join, head end,
// tail end. Keep it when adding one, as a strict reader can reject elements out of order.
XmlElement write_line(const drawingml::ShapeOutline& outline, std::string_view prefix) {
  XmlElement out = element(prefix, "ln");
  if (nothing_set(outline)) {
    out.children.emplace_back(element(prefix, "noFill"));
    return out;
  }
  if (outline.width) set_attribute_owned(out, "w", format_integer(rounded_integer(*outline.width)));
  if (outline.cap) set_attribute(out, "cap", *outline.cap);
  // The colour goes before the gradient, which is used only when there is no colour or it cannot
  // be written. If neither works, the line gets no paint element, and its other settings are still
  // written.
  std::optional<XmlElement> color = outline.color ? write_color(*outline.color, prefix) : std::nullopt;
  if (color) {
    XmlElement solid = element(prefix, "solidFill");
    solid.children.emplace_back(std::move(*color));
    out.children.emplace_back(std::move(solid));
  } else if (outline.gradient) {
    if (std::optional<XmlElement> gradient = write_gradient(*outline.gradient, prefix)) {
      out.children.emplace_back(std::move(*gradient));
    }
  }
  if (outline.style) out.children.emplace_back(valued(prefix, "prstDash", *outline.style));
  // The join names an element; a text that is no join name (a peer's row can
  // carry any) is left out rather than written as a broken element name.
  if (outline.join && is_join_name(*outline.join)) out.children.emplace_back(element(prefix, *outline.join));
  if (outline.head_end) out.children.emplace_back(line_end(prefix, "headEnd", *outline.head_end));
  if (outline.tail_end) out.children.emplace_back(line_end(prefix, "tailEnd", *outline.tail_end));
  return out;
}

}  // namespace vmq::pptx::write
