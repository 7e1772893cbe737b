// The budgeted writers charge exactly the compact text, piece by piece, on
// a body that uses bullets, tab stops, a list style and fields.
#include <functional>

#include "drawingml/test/model_json_support.h"
#include "pptx/model/text/bullet_json.h"
#include "pptx/model/text/bullet_style_json.h"
#include "pptx/model/text/paragraph_properties_json.h"
#include "pptx/model/text/run_properties_json.h"
#include "pptx/model/text/text_body_json.h"
#include "pptx/model/text/text_paragraph_json.h"

namespace vmq::pptx {
namespace {

drawingml::ColorValue theme_color(const char* slot) {
  drawingml::ColorValue color;
  color.theme_color = slot;
  return color;
}

RunProperties sized(double points) {
  RunProperties properties;
  properties.font_size_pt = points;
  return properties;
}

TextBody fixture_body() {
  TextBody body;
  body.anchor = "ctr";
  body.wrap = true;
  body.autofit = AutofitNormal{0.85, 0.1};
  body.vertical_overflow = TextOverflow::Clip;
  body.inset_left = 91440;
  body.inset_bottom = -45720;

  ParagraphProperties level1;
  level1.margin_left = 342900;
  level1.indent = -342900;
  level1.bullet = BulletCharacter{"\xE2\x80\xA2"};
  level1.bullet_font = BulletFont::typeface("Arial");
  level1.bullet_color = BulletColor(theme_color("accent1"));
  level1.bullet_size = BulletSize::percent(0.8);
  level1.line_spacing = LineSpacingPercent{0.9};
  level1.space_before = LineSpacingPoints{10};
  level1.default_run = sized(28);
  ParagraphProperties level2;
  level2.level = 1;
  body.list_style = {level1, level2};
  body.default_list_style = ParagraphProperties{};
  body.default_list_style->alignment = "l";

  TextParagraph numbered;
  numbered.properties.bullet = BulletAutoNumber{"romanUcPeriod", 3, true};
  numbered.properties.tab_stops = std::vector<int64_t>{914400, 1828800};
  numbered.properties.default_tab_size = 457200;
  numbered.properties.bullet_font = BulletFont{};
  RunProperties bold;
  bold.bold = true;
  bold.caps = TextCaps::Small;
  bold.color = drawingml::ColorValue{};
  bold.color->rgb = "1F2937";
  bold.color->alpha = 0.5;
  drawingml::OuterShadow shadow;
  shadow.blur_radius = 38100;
  shadow.alignment = "tl";
  bold.effects = drawingml::ShapeEffects{shadow};
  numbered.runs.push_back(TextRun{"Tab\there \"quoted\"", bold, std::nullopt, std::nullopt, false});
  numbered.runs.push_back(TextRun{"\n", RunProperties{}, std::nullopt, std::nullopt, true});
  RunProperties british;
  british.language = "en-GB";
  numbered.runs.push_back(TextRun{"7", british, "{B6F15528-1}", "slidenum", false});
  numbered.end_properties = sized(12.5);

  TextParagraph none;
  none.properties.bullet = BulletNone{};
  none.properties.tab_stops = std::vector<int64_t>{};
  none.properties.rtl = false;
  none.properties.bullet_size = BulletSize::points(14);
  none.properties.bullet_color = BulletColor{};
  body.paragraphs = {numbered, none, TextParagraph{}};
  return body;
}

// Runs `write` inside an object, first into a buffer and then against
// budgets: the compact length is used up exactly, one byte less is refused.
void expect_member_charges_compact_length(const std::function<bool(json::Writer&)>& write) {
  std::string compact;
  {
    json::Writer writer(compact);
    ASSERT_TRUE(writer.begin_object() && write(writer) && writer.end_object());
  }
  for (uint64_t budget : {uint64_t{compact.size()}, uint64_t{compact.size() - 1}}) {
    json::BudgetedWriter sink(budget);
    json::Writer writer(sink);
    bool ok = writer.begin_object() && write(writer) && writer.end_object();
    EXPECT_EQ(ok, budget == compact.size()) << compact;
    if (ok) {
      EXPECT_EQ(sink.remaining(), 0u) << compact;
    }
  }
}

TEST(ModelTextBudget, TextBodyFitsExactlyItsCompactLength) {
  const TextBody body = fixture_body();
  std::string compact;
  write_text_body_json(body, compact);
  // Sanity: the fixture really exercises what it claims to.
  for (const char* part : {"\"tabStops\":[914400,1828800]", "\"tabStops\":[]", "\"listStyle\":[",
                           "\"fieldType\":\"slidenum\"", "\"bullet\":{\"type\":\"autoNumber\"", "\\t", "\\\""}) {
    EXPECT_NE(compact.find(part), std::string::npos) << part;
  }
  // Every budget short of the length fails; the length itself succeeds.
  for (uint64_t budget = 0; budget <= compact.size(); ++budget) {
    json::BudgetedWriter sink(budget);
    auto error = write_text_body_json_budgeted(sink, body);
    if (budget == compact.size()) {
      EXPECT_FALSE(error.has_value());
      EXPECT_EQ(sink.remaining(), 0u);
    } else {
      ASSERT_TRUE(error.has_value()) << budget;
      EXPECT_EQ(error->message, "over budget");
    }
  }
  // And the text reads back to the same body.
  auto back = json::from_bytes<TextBody>(compact);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(*back, body);
  EXPECT_EQ(json::to_json(*back), compact);
}

TEST(ModelTextBudget, EveryRecordWriterChargesItsCompactLength) {
  const TextBody body = fixture_body();
  expect_member_charges_compact_length([&](json::Writer& w) {
    return w.key("text") && write_text_body_json_budgeted(w, body);
  });
  for (const TextParagraph& paragraph : body.paragraphs) {
    expect_member_charges_compact_length([&](json::Writer& w) {
      return w.key("p") && write_text_paragraph_budgeted(w, paragraph);
    });
    expect_member_charges_compact_length([&](json::Writer& w) {
      return w.key("pp") && write_paragraph_properties_budgeted(w, paragraph.properties);
    });
    for (const TextRun& run : paragraph.runs) {
      expect_member_charges_compact_length([&](json::Writer& w) { return w.key("r") && write_text_run_budgeted(w, run); });
    }
  }
}

TEST(ModelTextBudget, EveryFieldWriterChargesItsCompactLength) {
  const TextBody body = fixture_body();
  const TextParagraph& numbered = body.paragraphs[0];
  const ParagraphProperties& level1 = body.list_style[0];
  std::vector<std::function<bool(json::Writer&)>> writers = {
      [&](json::Writer& w) { return write_bullet_budgeted(w, numbered.properties.bullet); },
      [&](json::Writer& w) { return write_bullet_budgeted(w, std::nullopt); },
      [&](json::Writer& w) { return write_tab_stops_budgeted(w, *numbered.properties.tab_stops); },
      [&](json::Writer& w) { return write_tab_stops_budgeted(w, {}); },
      [&](json::Writer& w) { return write_line_spacing_budgeted(w, "lineSpacing", *level1.line_spacing); },
      [&](json::Writer& w) { return write_bullet_font_budgeted(w, level1.bullet_font); },
      [&](json::Writer& w) { return write_bullet_font_budgeted(w, numbered.properties.bullet_font); },
      [&](json::Writer& w) { return write_bullet_color_budgeted(w, level1.bullet_color); },
      [&](json::Writer& w) { return write_bullet_size_budgeted(w, level1.bullet_size); },
      [&](json::Writer& w) { return write_bullet_size_budgeted(w, std::nullopt); },
      [&](json::Writer& w) { return write_run_properties_field_budgeted(w, "properties", numbered.runs[0].properties); },
      [&](json::Writer& w) { return write_run_properties_field_budgeted(w, "endProperties", std::nullopt); },
      [&](json::Writer& w) { return write_caps_field_budgeted(w, "caps", TextCaps::All); },
  };
  for (const auto& write : writers) {
    // Each alone, and each after another member (so its comma is charged).
    expect_member_charges_compact_length(write);
    expect_member_charges_compact_length([&](json::Writer& w) { return w.key("a") && w.null() && write(w); });
  }
}

}  // namespace
}  // namespace vmq::pptx
