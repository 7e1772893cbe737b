#include "raster/core/color.h"

#include <cmath>
#include <string>

namespace vmq::raster {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

RasterResult<RgbaColor> parse_paint_color(std::string_view text) {
  auto bad = [&] { return RasterError::failure("bad color: " + std::string(text)); };
  if (equals_ignoring_ascii_case(text, "transparent")) return RgbaColor{0, 0, 0, 0};
  if (text.empty() || text[0] != '#') return bad();
  std::string digits;
  std::string_view rest = text.substr(1);
  if (text.size() == 4 || text.size() == 5) {
    for (char c : rest) digits.append(2, c);
  } else if (text.size() == 7 || text.size() == 9) {
    digits.assign(rest);
  } else {
    return bad();
  }
  int channel[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < digits.size() / 2; ++i) {
    int hi = hex_value(digits[2 * i]), lo = hex_value(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return bad();
    channel[i] = hi * 16 + lo;
  }
  return RgbaColor{channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, channel[3] / 255.0f};
}

unsigned char color_byte(float channel) {
  float v = std::round(channel * 255.0f);
  if (!(v >= 0)) return 0;
  if (v > 255) return 255;
  return static_cast<unsigned char>(v);
}

}  // namespace vmq::raster
