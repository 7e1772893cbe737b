// Finite doubles and in-range integers of the text records survive writing
// and reading; huge values (hostile sizes, insets, spacing) are only
// formatted here, never multiplied. Non-finite line spacing and bullet
// sizes are written as null and cannot be read back, so the package readers
// must not build them.
#include <cmath>
#include <limits>

#include "drawingml/test/model_json_support.h"
#include "pptx/model/text/paragraph_properties_json.h"
#include "pptx/model/text/run_properties_json.h"
#include "pptx/model/text/text_body_json.h"

namespace vmq::pptx {
namespace {

constexpr double kFinite[] = {0.0,
                              -0.0,
                              1.0,
                              0.1,
                              -2.5,
                              1e16,
                              1.5e-7,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min()};

TextBody body_with(double v, int64_t i, uint32_t u) {
  TextBody body;
  body.autofit = AutofitNormal{v, v};
  body.inset_left = i;
  body.inset_top = i;
  body.inset_right = i;
  body.inset_bottom = i;
  ParagraphProperties properties;
  properties.level = u;
  properties.margin_left = i;
  properties.margin_right = i;
  properties.indent = i;
  properties.default_tab_size = i;
  properties.tab_stops = std::vector<int64_t>{i, i};
  properties.bullet = BulletAutoNumber{"arabicPeriod", u, true};
  properties.line_spacing = LineSpacingPercent{v};
  properties.space_before = LineSpacingPoints{v};
  properties.space_after = LineSpacingPoints{-v};
  properties.bullet_size = BulletSize::points(v);
  RunProperties run;
  run.font_size_pt = v;
  run.spacing_pt = v;
  run.baseline_pct = -v;
  properties.default_run = run;
  TextParagraph paragraph;
  paragraph.properties = properties;
  paragraph.runs.push_back(TextRun{"x", run, std::nullopt, std::nullopt, false});
  body.list_style = {properties};
  body.paragraphs = {paragraph};
  ParagraphProperties percent;
  percent.bullet_size = BulletSize::percent(v);
  body.default_list_style = percent;
  return body;
}

TEST(ModelTextFiniteValues, EveryFiniteValueRoundTrips) {
  const int64_t integers[] = {std::numeric_limits<int64_t>::min(), -1, 0, std::numeric_limits<int64_t>::max()};
  const uint32_t levels[] = {0, 1, std::numeric_limits<uint32_t>::max()};
  for (double v : kFinite) {
    for (size_t k = 0; k < std::size(integers); ++k) {
      TextBody body = body_with(v, integers[k], levels[k % std::size(levels)]);
      std::string text = json::to_json(body);
      auto back = json::from_bytes<TextBody>(text);
      ASSERT_TRUE(back.ok()) << text << ": " << back.error().text();
      EXPECT_EQ(*back, body) << text;
      EXPECT_EQ(json::to_json(*back), text);
      auto buffered = json::from_bytes<json::Value>(text);
      ASSERT_TRUE(buffered.ok());
      auto from_value = read_text_body_content(*buffered);
      ASSERT_TRUE(from_value.ok()) << from_value.error().text();
      EXPECT_EQ(*from_value, body);
    }
  }
}

TEST(ModelTextFiniteValues, NonFiniteRequiredValuesDoNotReadBack) {
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    ParagraphProperties spacing;
    spacing.line_spacing = LineSpacingPercent{v};
    EXPECT_NE(json::to_json(spacing).find("\"lineSpacing\":{\"type\":\"percent\",\"value\":null}"), std::string::npos);
    EXPECT_FALSE(json::from_bytes<ParagraphProperties>(json::to_json(spacing)).ok());
    ParagraphProperties size;
    size.bullet_size = BulletSize::percent(v);
    EXPECT_NE(json::to_json(size).find("\"bulletSize\":{\"type\":\"percent\",\"value\":null}"), std::string::npos);
    EXPECT_FALSE(json::from_bytes<ParagraphProperties>(json::to_json(size)).ok());
    // Optional numbers merely become unset.
    RunProperties run;
    run.font_size_pt = v;
    auto back = json::from_bytes<RunProperties>(json::to_json(run));
    ASSERT_TRUE(back.ok());
    EXPECT_FALSE(back->font_size_pt.has_value());
  }
}

}  // namespace
}  // namespace vmq::pptx
