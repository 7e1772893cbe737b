/*
 * Follows a run from its requested family and properties to the face and style it is laid out
 * with. Registering a face compares it with the reference row of its family and stores overrides
 * on the family entry where the two differ. Resolution then looks for the family in the store,
 * falls back to another style of it or to the default family, and notes a change of family in the
 * log. Run style resolution adds colour, size, spacing and the rest, taking each from the run,
 * then from the inherited properties, then from a default. The fixture holds the store, theme and
 * log that these steps share.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drawingml/theme_defaults/default_scheme.h"
#include "text/metrics/family_metrics.h"
#include "text/metrics/metric_checks.h"
#include "text/resolve/run_style.h"
#include "text/test/text_test_support.h"

namespace vmq::text {
namespace {

using testing::must_register;
using testing::test_face;

TEST(MetricChecks, OverridesWhereTheFaceDiffersFromItsRow) {
  FontStore store;
  // Widths of the verdana bold row within 0.002 em, a different line gap.
  must_register(store, "Verdana", test_face("wide_bold.ttf"), true, false);
  const FamilyEntry* bold = store.find_family("verdana", true, false);
  // A null override means the face's own values are used; a non-null one points at the table row
  // that replaces them. Widths and vertical metrics are decided separately, so one may be set
  // without the other.
  EXPECT_EQ(bold->advance_override, nullptr);
  EXPECT_EQ(bold->vertical_override, find_family_metrics("verdana", true, false));
  // The same face as verdana regular: A is 776 against 684; the row gives no
  // vertical metrics, so it never overrides them.
  must_register(store, "Verdana", test_face("wide_bold.ttf"));
  const FamilyEntry* regular = store.find_family("verdana", false, false);
  // The two widths of A are 92 thousandths of an em apart, enough for the row's widths to replace
  // the face's.
  EXPECT_EQ(regular->advance_override, find_family_metrics("verdana", false, false));
  EXPECT_EQ(regular->vertical_override, nullptr);
  // No row for the family: no overrides at all.
  must_register(store, "Calibri", test_face("test_sans.ttf"));
  EXPECT_EQ(store.find_family("calibri", false, false)->advance_override, nullptr);
  // Checks against an unknown id pass.
  EXPECT_TRUE(advance_widths_match(store, 40, *find_family_metrics("verdana", false, false)));
  EXPECT_TRUE(vertical_metrics_match(store, 40, *find_family_metrics("verdana", true, false)));
}

TEST(MetricChecks, MetricCompatibleFaceKeepsItsWidths) {
  VMQ_SYSTEM_FACE(liberation, "Liberation Sans", "Regular");
  FontStore store;
  must_register(store, " Helvetica ", liberation);
  const FamilyEntry* entry = store.find_family("helvetica", false, false);
  EXPECT_EQ(entry->advance_override, nullptr);  // the widths were measured from this face
  EXPECT_NE(entry->vertical_override, nullptr);  // its hhea is not Helvetica's
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty store and an
// empty log. The theme has default colours and no fonts until a test sets them.
class Resolution : public ::testing::Test {
 protected:
  TextTheme theme{drawingml::default_theme_colors(), {}};
  display::SubstitutionLog log;
  FontStore store;
};

// With an empty store there is no default family to fall back on, so resolution must report an
// error.
TEST_F(Resolution, NoFaceAtAll) {
  auto result = resolve_font_face(store, "Calibri", false, false, log);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), "no font has been registered for slide text");
}

// Bold italic is asked for while regular and bold exist, and bold is chosen. The log stays empty
// because another style of the same family is not a substitution.
TEST_F(Resolution, StyleFallbackWithinTheFamily) {
  must_register(store, "Calibri", test_face("test_sans.ttf"));
  const FontId bold = must_register(store, "Calibri", test_face("test_sans.ttf"), true, false);
  auto entry = resolve_font_face(store, " CALIBRI", true, true, log);
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry->face, bold);
  EXPECT_EQ(entry->key, "calibri");
  EXPECT_EQ(entry->advance_override, nullptr);
  EXPECT_TRUE(log.substitutions.empty());
}

TEST_F(Resolution, DefaultFamilyAnswersAndIsNotedOncePerLog) {
  must_register(store, "Calibri", test_face("test_sans.ttf"));
  must_register(store, "Other", test_face("test_sans.ttf"));
  log.label = "s1/shape7";
  // The run names no family, so the theme's minor font supplies it.
  drawingml::ThemeFontView minor{"Aptos", "", "", {}};
  theme.fonts.minor = minor;
  LayoutRun run;
  auto style = resolve_run_style(store, theme, run, nullptr, log);  // +mn-lt: the theme's Aptos
  ASSERT_TRUE(style.ok());
  EXPECT_EQ(style->family, "Aptos");
  EXPECT_EQ(style->entry.name, "Calibri");
  // The entry mixes two families: its name is the one that answered, while its key and overrides
  // belong to the one asked for. Text drawn with Calibri's face thus still takes Aptos's
  // measurements.
  EXPECT_EQ(style->entry.key, "aptos");
  const FamilyMetrics* aptos = find_family_metrics("aptos", false, false);
  EXPECT_EQ(style->entry.advance_override, aptos);
  EXPECT_EQ(style->entry.vertical_override, aptos);
  // The second request differs in case and a trailing blank but counts as the same family, so the
  // log keeps one entry.
  resolve_font_face(store, "aptos ", false, false, log);
  ASSERT_EQ(log.substitutions.size(), 1u);
  EXPECT_EQ(log.substitutions[0], (display::FontSubstitution{"Aptos", "Calibri", "s1/shape7"}));
  // What has been noted is remembered in the log and not in the store, so a new log gets its own
  // entry.
  display::SubstitutionLog next_render;
  resolve_font_face(store, "Aptos", false, false, next_render);
  EXPECT_EQ(next_render.substitutions.size(), 1u);
}

TEST_F(Resolution, NearestStyleOfTheDefaultFamily) {
  must_register(store, "Base", test_face("test_sans.ttf"), false, true);
  // Bold is registered after italic, so the choice below cannot come from registration order.
  const FontId bold = must_register(store, "Base", test_face("test_sans.ttf"), true, false);
  // Bold weighs twice italic: bold italic asked, bold (distance 1) beats italic (2).
  EXPECT_EQ(resolve_font_face(store, "Missing", true, true, log)->face, bold);
}

TEST_F(Resolution, RunStyleFields) {
  must_register(store, "Calibri", test_face("test_sans.ttf"));
  pptx::RunProperties inherited;
  inherited.color = drawingml::ColorValue{};
  inherited.color->rgb = "00FF00";
  inherited.font_size_pt = 20;
  inherited.caps = pptx::TextCaps::Small;
  inherited.underline = "sng";
  // A colour that is not six hex digits counts as absent and the next source is tried: with eight
  // digits the inherited green is used, or black if nothing is inherited.
  const struct {
    std::optional<std::string> run_color;
    const pptx::RunProperties* inherited;
    const char* color;
  } colors[] = {
      {"ff8800", nullptr, "#FF8800"},     {"#ab12Cd", nullptr, "#AB12CD"},   {"#FF880080", nullptr, "#000000"},
      {"#FF880080", &inherited, "#00FF00"}, {"red", &inherited, "#00FF00"}, {std::nullopt, nullptr, "#000000"},
  };
  for (const auto& c : colors) {
    LayoutRun run;
    run.style.color = c.run_color;
    EXPECT_EQ(resolve_run_style(store, theme, run, c.inherited, log)->color, c.color) << c.run_color.value_or("-");
  }
  const struct {
    std::optional<double> size;
    // Zero, negative and NaN sizes fall back to 18 pt, while a size that is merely too large is
    // cut to 4096.
    float expected;
  } sizes[] = {{0, 18}, {-5, 18}, {5000, 4096}, {12.5, 12.5f}, {std::nan(""), 18}};
  for (const auto& c : sizes) {
    LayoutRun run;
    run.style.font_size_pt = c.size;
    EXPECT_EQ(resolve_run_style(store, theme, run, nullptr, log)->size_pt, c.expected);
  }
  LayoutRun raised;
  raised.style.baseline_pct = 30;
  raised.style.underline = "none";
  auto style = resolve_run_style(store, theme, raised, &inherited, log);
  // The inherited 20 pt shrinks to 20 × 0.58 = 11.6 because the run is raised. The offset comes
  // from the full size: 20 pt is 26.67 px, and 30% of that is 8 px.
  EXPECT_FLOAT_EQ(style->size_pt, 11.6f);
  EXPECT_FLOAT_EQ(style->metrics_size_pt, 11.6f);
  EXPECT_FLOAT_EQ(style->baseline_offset_px, 8);
  // An explicit "none" on the run beats the inherited underline; it is not treated as unset.
  EXPECT_FALSE(style->underline);
  EXPECT_EQ(style->caps, 1);
  LayoutRun spaced;
  // Excessive spacing is cut to 4096, but NaN becomes 0, since it has no nearest limit.
  spaced.style.spacing_pt = 1e9;
  EXPECT_EQ(resolve_run_style(store, theme, spaced, nullptr, log)->spacing_pt, 4096);
  spaced.style.spacing_pt = std::nan("");
  EXPECT_EQ(resolve_run_style(store, theme, spaced, nullptr, log)->spacing_pt, 0);
}

// A name of 256 characters is still accepted. One more and it is ignored rather than shortened, so
// the inherited family takes over.
TEST_F(Resolution, OverlongFamilyCountsAsAbsent) {
  must_register(store, "Calibri", test_face("test_sans.ttf"));
  pptx::RunProperties inherited;
  inherited.font_family = "Inherited";
  LayoutRun run;
  run.style.font_family = std::string(257, 'x');
  EXPECT_EQ(resolve_run_style(store, theme, run, &inherited, log)->family, "Inherited");
  run.style.font_family = std::string(256, 'x');
  EXPECT_EQ(resolve_run_style(store, theme, run, &inherited, log)->family, std::string(256, 'x'));
}

// One leading "#" is optional and a second is refused. The result is upper case with the "#" in
// place, so equal colours compare equal as strings.
TEST(NormalRunColor, SixDigitsOnly) {
  EXPECT_EQ(normal_run_color("ff8800"), "#FF8800");
  EXPECT_EQ(normal_run_color("#000000"), "#000000");
  EXPECT_EQ(normal_run_color("##000000"), std::nullopt);
  EXPECT_EQ(normal_run_color("ff880"), std::nullopt);
  EXPECT_EQ(normal_run_color("gg8800"), std::nullopt);
}

}  // namespace
}  // namespace vmq::text
