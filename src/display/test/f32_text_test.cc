// Single-precision numbers of the display list: shortest round trip, fixed
// notation for exponents -6 to 12, signed exponents beyond, null for
// non-finite values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "display/json/f32_text.h"

namespace vmq::display {
namespace {

TEST(F32Text, FixedAndExponentForms) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {960.0f, "960.0"},
      {0.5f, "0.5"},
      {1280.0f, "1280.0"},
      {4.0f / 3.0f, "1.3333334"},
      {8.0f / 3.0f, "2.6666667"},
      {0.1f, "0.1"},
      {0.000001f, "0.000001"},
      {0.0000015f, "0.0000015"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {1e12f, "1000000000000.0"},
      {1.5e13f, "1.5e+13"},
      {-2.5e20f, "-2.5e+20"},
      {123456.79f, "123456.79"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_f32(c.value), c.text) << c.text;
}

TEST(F32Text, EveryTextReadsBackAsTheSameFloat) {
  // A spread of magnitudes and digit counts, each checked by reading back.
  float value = 1.0e-30f;
  for (int i = 0; i < 4000; ++i) {
    for (float v : {value, -value, value * 1.2345678f}) {
      const std::string text = format_f32(v);
      ASSERT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
      ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
    }
    value *= 1.037f;
  }
}

}  // namespace
}  // namespace vmq::display
