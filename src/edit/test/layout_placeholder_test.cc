/*
 * Matches slide placeholders to shapes in a layout tree, and folds layers of paragraph properties
 * into one result. Small helpers build the trees and text bodies, and the alignment field serves
 * as a tag naming the layer it came from, so one string comparison shows which layer won. The
 * contexts hold pointers to locals of each test. Those locals must therefore outlive the calls,
 * and a test can edit them between calls and see the effect without building a new context.
 */
#include <gtest/gtest.h>

#include "edit/layout/placeholder_inheritance.h"

namespace vmq::edit {
namespace {

// Type and index are independent optionals: ph(std::nullopt) is still a placeholder, one without a
// type, which is not the same as having no placeholder.
pptx::Placeholder ph(std::optional<std::string> type, std::optional<uint32_t> index = std::nullopt) {
  pptx::Placeholder p;
  p.placeholder_type = std::move(type);
  p.index = index;
  return p;
}

pptx::ShapeNode node(uint32_t id, std::optional<pptx::Placeholder> placeholder) {
  pptx::Shape shape;
  shape.header.id = id;
  shape.header.placeholder = std::move(placeholder);
  return shape;
}

pptx::ShapeNode group(uint32_t id, std::vector<pptx::ShapeNode> children) {
  pptx::GroupShape g;
  g.header.id = id;
  g.children = std::move(children);
  return g;
}

// Returns 0 when nothing matches, so nodes in these trees must not use 0 as their id.
uint32_t found_id(const std::vector<pptx::ShapeNode>& tree, const pptx::Placeholder& p) {
  const auto* match = find_matching_placeholder(tree, p);
  return match ? match->header().id : 0;
}

TEST(FindMatchingPlaceholder, SlotsByTypeAndIndex) {
  // The body with index 2 stands before the one with index 1, so a search that took the first body
  // would return 2 where the case expects 3.
  const std::vector<pptx::ShapeNode> layout = {node(1, ph("title")), node(2, ph("body", 2)), node(3, ph("body", 1)),
                                               node(4, ph("pic", 5)), node(5, ph("dt", 9))};
  const struct {
    const char* name;
    pptx::Placeholder slide;
    uint32_t expected;
  } cases[] = {
      {"ctrTitle matches title", ph("ctrTitle"), 1},
      {"body index decides", ph("body", 1), 3},
      {"index wins over type", ph("body", 5), 4},
      {"dt ignores indices", ph("dt", 3), 5},
      {"nothing matches", ph("sldNum"), 0},
  };
  // A body with index 5 does not exist here, yet the pic with index 5 does, so node 4 is found by
  // its index. For dt the index plays no part: 3 is asked for and node 5, with index 9, is the
  // answer.
  for (const auto& c : cases) EXPECT_EQ(found_id(layout, c.slide), c.expected) << c.name;
}

TEST(FindMatchingPlaceholder, DepthFirstInDocumentOrder) {
  const std::vector<pptx::ShapeNode> inside = {node(1, std::nullopt), group(2, {node(3, ph("title"))})};
  EXPECT_EQ(found_id(inside, ph("title")), 3u);
  const std::vector<pptx::ShapeNode> before = {node(1, ph("title")), group(2, {node(3, ph("title"))})};
  EXPECT_EQ(found_id(before, ph("title")), 1u);
  // A group that is itself a matching placeholder is found before its child, so 7 is expected
  // rather than 8.
  auto self = group(7, {node(8, ph("title"))});
  std::get<pptx::GroupShape>(self).header.placeholder = ph("title");
  EXPECT_EQ(found_id({self}, ph("title")), 7u);
}

TEST(FindMatchingPlaceholder, DeepNestingDoesNotRecurse) {
  pptx::ShapeNode deepest = node(99, ph("title"));
  // Wraps the title in 5000 groups with ids 100 to 5099, none of which equals the leaf's 99. The
  // argument is evaluated before the assignment, so the old tree is already inside the new group
  // when the variable is overwritten.
  for (int i = 0; i < 5000; ++i) deepest = group(static_cast<uint32_t>(i + 100), {std::move(deepest)});
  EXPECT_EQ(found_id({deepest}, ph("title")), 99u);
}

// A paragraph-properties layer tagged by its alignment text.
pptx::ParagraphProperties tagged(std::string tag) {
  pptx::ParagraphProperties p;
  p.alignment = std::move(tag);
  return p;
}

pptx::TextBody body_with(std::vector<pptx::ParagraphProperties> paragraphs) {
  pptx::TextBody body;
  for (auto& p : paragraphs) body.paragraphs.push_back(pptx::TextParagraph{std::move(p), {}, std::nullopt});
  return body;
}

// The body style has two levels and the others have one, which lets the tests ask for levels
// inside and past the end of a style.
pptx::SlideMaster styled_master() {
  pptx::SlideMaster m;
  m.text_styles.title = {tagged("title0")};
  m.text_styles.body = {tagged("body0"), tagged("body1")};
  m.text_styles.other = {tagged("other0")};
  return m;
}

// An untyped placeholder takes the body style, while text with no placeholder takes the other
// style. "Title" also ends up with the other style, because types are compared with their case.
TEST(MatchPlaceholderType, MasterStyleByPlaceholderType) {
  const auto master = styled_master();
  const struct {
    std::optional<pptx::Placeholder> placeholder;
    uint32_t level;
    const char* alignment;
  } cases[] = {
      {ph("title"), 0, "title0"},  {ph("ctrTitle"), 0, "title0"}, {ph("body"), 1, "body1"},
      {ph("obj"), 0, "body0"},     {ph("subTitle"), 0, "body0"},  {ph(std::nullopt), 0, "body0"},
      {ph("Title"), 0, "other0"},  {ph("dt"), 0, "other0"},       {ph("body"), 3, "body0"},
      {std::nullopt, 0, "other0"},
  };
  for (const auto& c : cases) {
    ParagraphStyleContext context;
    context.master = &master;
    // Points into the case table, which outlives the call.
    context.placeholder = c.placeholder ? &*c.placeholder : nullptr;
    const auto result = match_placeholder_type(context, 0, c.level, std::nullopt);
    EXPECT_EQ(result.alignment, c.alignment);
    // The level asked for is reported even when the style came from elsewhere: body at level 3
    // takes its alignment from body0 but still reports 3.
    EXPECT_EQ(result.level, c.level);
  }
}

TEST(MatchPlaceholderType, LayersInOrder) {
  const auto master = styled_master();
  pptx::TextBody master_body = body_with({tagged("master-p0")});
  master_body.default_list_style = tagged("master-default");
  // No other layer sets margin_left, so finding 10 in the result shows that later layers merge by
  // field and do not replace the whole.
  master_body.default_list_style->margin_left = 10;
  pptx::TextBody layout_body = body_with({tagged("layout-p0"), tagged("layout-p1")});
  layout_body.list_style = {tagged("layout-l0"), tagged("layout-l1")};
  // Set on level 1 alone, so the indent appears for level 1 and is absent for level 3.
  layout_body.list_style[1].indent = 5;
  // These paragraphs exist but set nothing, and an unset field must not clear what an earlier
  // layer gave.
  pptx::TextBody own_body = body_with({pptx::ParagraphProperties{}, pptx::ParagraphProperties{}});
  const auto placeholder = ph("body");

  ParagraphStyleContext context;
  context.master = &master;
  context.placeholder = &placeholder;
  context.master_body = &master_body;
  context.layout_body = &layout_body;
  context.own_body = &own_body;

  // Paragraph 1 takes the layout's paragraph 1; fields no later layer sets
  // survive from earlier ones.
  auto second = match_placeholder_type(context, 1, 1, std::nullopt);
  EXPECT_EQ(second.alignment, "layout-p1");
  EXPECT_EQ(second.margin_left, 10);
  EXPECT_EQ(second.indent, 5);
  // Level 3: list styles of two levels say nothing, the master style falls
  // back to its first level, paragraphs fall back to index L when i is past.
  own_body.paragraphs[0].properties.margin_right = 3;
  // The layers that speak here are body0, master-default, master-p0, layout-p0 and finally the own
  // paragraph, which adds only its right margin.
  auto deep = match_placeholder_type(context, 0, 3, std::nullopt);
  EXPECT_EQ(deep.alignment, "layout-p0");
  EXPECT_EQ(deep.indent, std::nullopt);
  EXPECT_EQ(deep.margin_right, 3);
  // Without paragraphs at i or L the bodies add only their default styles.
  auto past = match_placeholder_type(context, 5, 4, std::nullopt);
  EXPECT_EQ(past.alignment, "master-default");
  // With the default style gone, the master's text style is the last source left. Level 4 is past
  // its two levels, so its first level applies.
  master_body.default_list_style.reset();
  EXPECT_EQ(match_placeholder_type(context, 5, 4, std::nullopt).alignment, "body0");
}

TEST(MatchPlaceholderType, PresentationDefaultsOnlyOutsidePlaceholders) {
  const auto master = styled_master();
  std::vector<pptx::ParagraphProperties> levels = {tagged("pres-l0")};
  levels[0].indent = 1;
  pptx::ParagraphProperties presentation_default = tagged("pres-default");
  presentation_default.margin_left = 2;
  ParagraphStyleContext context;
  context.master = &master;
  context.presentation_levels = levels;
  context.presentation_default = &presentation_default;

  // The presentation level beats both the presentation default and the master's other0. The
  // default's margin of 2 survives because the level layer leaves that field unset.
  auto plain = match_placeholder_type(context, 0, 0, std::nullopt);
  EXPECT_EQ(plain.alignment, "pres-l0");
  EXPECT_EQ(plain.margin_left, 2);
  EXPECT_EQ(plain.indent, 1);

  const auto placeholder = ph("body");
  context.placeholder = &placeholder;
  // The context differs only in its placeholder, yet both presentation layers drop out, so
  // margin_left is unset again.
  auto in_placeholder = match_placeholder_type(context, 0, 0, std::nullopt);
  EXPECT_EQ(in_placeholder.alignment, "body0");
  EXPECT_EQ(in_placeholder.margin_left, std::nullopt);
}

TEST(MatchPlaceholderType, StyleFontColourYieldsToLayers) {
  drawingml::ColorValue red, blue;
  red.rgb = "FF0000";
  blue.rgb = "0000FF";
  ParagraphStyleContext context;
  context.style_font_color = &red;
  // The context has no master and no bodies, so the style colour alone must bring a default run
  // into being.
  auto bare = match_placeholder_type(context, 0, 0, std::nullopt);
  ASSERT_TRUE(bare.default_run);
  EXPECT_EQ(bare.default_run->color, red);

  pptx::TextBody own = body_with({pptx::ParagraphProperties{}});
  // The run properties are optional and have to be created before a field in them can be written.
  own.paragraphs[0].properties.default_run.emplace();
  own.paragraphs[0].properties.default_run->color = blue;
  own.paragraphs[0].properties.default_run->bold = true;
  context.own_body = &own;
  auto layered = match_placeholder_type(context, 0, 0, std::nullopt);
  EXPECT_EQ(layered.default_run->color, blue);
  EXPECT_EQ(layered.default_run->bold, true);
}

pptx::Bullet numbered(uint32_t start_at, bool restart, std::string scheme = "arabicPeriod") {
  return pptx::BulletAutoNumber{std::move(scheme), start_at, restart};
}

TEST(MatchPlaceholderType, NumberingRestarts) {
  pptx::TextBody layout = body_with({pptx::ParagraphProperties{}});
  // The layout's bullet asks for a restart, which makes the first check below meaningful: the flag
  // must not be inherited along with the bullet.
  layout.paragraphs[0].properties.bullet = numbered(1, true, "romanUcPeriod");
  const auto placeholder = ph("body");
  ParagraphStyleContext context;
  context.placeholder = &placeholder;
  context.layout_body = &layout;

  // The paragraph must have a bullet, as the optional is dereferenced unchecked; std::get throws
  // if that bullet is not an auto number.
  auto restart_of = [](const pptx::ParagraphProperties& p) {
    return std::get<pptx::BulletAutoNumber>(*p.bullet).restart;
  };
  // Inherited numbering continues unless the own paragraph asks otherwise.
  EXPECT_FALSE(restart_of(match_placeholder_type(context, 0, 0, std::nullopt)));
  pptx::TextBody own = body_with({pptx::ParagraphProperties{}});
  own.paragraphs[0].properties.bullet = numbered(2, false);
  context.own_body = &own;
  auto own_start = match_placeholder_type(context, 0, 0, std::nullopt);
  // The own bullet starts at 2 with its flag false, and the result still restarts.
  EXPECT_TRUE(restart_of(own_start));
  EXPECT_EQ(std::get<pptx::BulletAutoNumber>(*own_start.bullet).scheme, "arabicPeriod");

  // The stored bullet wins, restarting when it starts anywhere but 1.
  context.own_body = nullptr;
  auto from_one = match_placeholder_type(context, 0, 0, numbered(1, false, "alphaLcParenR"));
  EXPECT_FALSE(restart_of(from_one));
  EXPECT_EQ(std::get<pptx::BulletAutoNumber>(*from_one.bullet).scheme, "alphaLcParenR");
  EXPECT_TRUE(restart_of(match_placeholder_type(context, 0, 0, numbered(3, false))));
  // A stored character bullet changes nothing.
  auto kept = match_placeholder_type(context, 0, 0, pptx::Bullet(pptx::BulletCharacter{"*"}));
  EXPECT_EQ(std::get<pptx::BulletAutoNumber>(*kept.bullet).scheme, "romanUcPeriod");
}

TEST(MergeParagraphProperties, RunPropertiesFieldByField) {
  pptx::ParagraphProperties into;
  into.tab_stops = std::vector<int64_t>{1, 2};
  pptx::ParagraphProperties layer;
  layer.tab_stops = std::vector<int64_t>{3};
  layer.default_run.emplace();
  layer.default_run->font_size_pt = 12;
  merge_paragraph_properties(into, layer);
  // Tab stops are replaced as a list, not joined: {1, 2} followed by {3} leaves {3}.
  EXPECT_EQ(into.tab_stops, (std::vector<int64_t>{3}));
  ASSERT_TRUE(into.default_run);
  EXPECT_EQ(into.default_run->font_size_pt, 12);
  // This layer has run properties with only italic set. The size of 12 must survive, so the run is
  // merged by field too.
  pptx::ParagraphProperties second;
  second.default_run.emplace();
  second.default_run->italic = true;
  merge_paragraph_properties(into, second);
  EXPECT_EQ(into.default_run->font_size_pt, 12);
  EXPECT_EQ(into.default_run->italic, true);
}

}  // namespace
}  // namespace vmq::edit
