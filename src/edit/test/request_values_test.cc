// Targets and issues as answer values (keys sorted) and as the direct text
// of their codecs (declaration order).
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "edit/requests/batch_issue.h"
#include "edit/requests/request_json.h"
#include "edit/requests/target_values.h"
#include "json/sorted_value.h"

namespace vmq::edit {
namespace {

std::string value_text(const EditTarget& target) { return json::sorted_value_json(edit_target_to_json(target)); }

TEST(TargetValues, EachKindSorted) {
  EXPECT_EQ(value_text(TextRange{"s", "h", "t", 3, 3}),
            R"({"end":3,"kind":"range","shapeId":"h","slideId":"s","start":3,"storyId":"t"})");
  EXPECT_EQ(value_text(TextRange{"", "", "", 0, 4294967295u}),
            R"({"end":4294967295,"kind":"range","shapeId":"","slideId":"","start":0,"storyId":""})");
  EXPECT_EQ(value_text(SearchTarget{{"s", "h", "t"}, "say \"hi\"\\\n\x01"}),
            R"({"kind":"search","text":"say \"hi\"\\\n\u0001","within":{"shapeId":"h","slideId":"s","storyId":"t"}})");
  EXPECT_EQ(value_text(StoryTarget{"s", "h", "t"}), R"({"kind":"story","shapeId":"h","slideId":"s","storyId":"t"})");
  EXPECT_EQ(value_text(ShapeTarget{"s", "h"}), R"({"kind":"shape","shapeId":"h","slideId":"s"})");
  EXPECT_EQ(value_text(SlideTarget{"s"}), R"({"kind":"slide","slideId":"s"})");
  // A range anchor takes the caller's tag.
  EXPECT_EQ(json::sorted_value_json(text_range_to_json(TextRange{"s", "h", "t", 0, 1}, "kind", "range")),
            value_text(TextRange{"s", "h", "t", 0, 1}));
}

TEST(TargetValues, DirectFormKeepsDeclarationOrder) {
  EXPECT_EQ(json::to_json(EditTarget(TextRange{"s", "h", "t", 0, 2})),
            R"({"kind":"range","slideId":"s","shapeId":"h","storyId":"t","start":0,"end":2})");
  EXPECT_EQ(json::to_json(EditTarget(SearchTarget{{"s", "h", "t"}, "x"})),
            R"({"kind":"search","within":{"slideId":"s","shapeId":"h","storyId":"t"},"text":"x"})");
  EXPECT_EQ(json::to_json(EditTarget(SlideTarget{"s"})), R"({"kind":"slide","slideId":"s"})");
  EXPECT_EQ(to_edit_target(TextTarget(SearchTarget{{"a", "b", "c"}, "x"})), EditTarget(SearchTarget{{"a", "b", "c"}, "x"}));
}

// The request's value records written straight, keys in declaration order.
TEST(ValueRecordWriters, RectStrokeAndPatch) {
  EXPECT_EQ(json::to_json(ShapeRect{1, -2, 3, 4}), R"({"x":1,"y":-2,"width":3,"height":4})");
  EXPECT_EQ(json::to_json(ShapeStroke{std::nullopt, 2.0}), R"({"color":null,"widthPt":2.0})");
  EXPECT_EQ(json::to_json(ShapeStroke{"#00ff00", std::numeric_limits<double>::quiet_NaN()}),
            R"({"color":"#00ff00","widthPt":null})");
  TextStylePatch patch;
  patch.bold = true;
  EXPECT_EQ(json::to_json(patch),
            R"({"bold":true,"italic":null,"fontSizePt":null,"color":null,"fontFamily":null,"underline":null})");
  patch.font_family = "Say \"hi\"";
  patch.baseline_pct = -25;
  EXPECT_EQ(json::to_json(patch), R"({"bold":true,"italic":null,"fontSizePt":null,"color":null,)"
                                  R"("fontFamily":"Say \"hi\"","underline":null,"baselinePct":-25.0})");
}

std::string issue_text(const BatchIssue& issue, std::string_view version = "V") {
  json::SortedValue answer = batch_issue_to_value(version, issue);
  answer.put("ok", json::SortedValue::boolean(false));
  return json::sorted_value_json(answer);
}

TEST(BatchIssues, TheFailureAnswer) {
  BatchIssue overlap{"step 3 conflicts with step 1", 3, 1, EditTarget(SlideTarget{"s1"}), IssueCode::OverlappingSteps};
  EXPECT_EQ(issue_text(overlap),
            R"({"failure":{"code":"overlapping-steps","conflictingStepIndex":1,"message":"step 3 conflicts with step 1",)"
            R"("stepIndex":3,"target":{"kind":"slide","slideId":"s1"}},"ok":false,"version":"V"})");
  BatchIssue stale{"the deck changed since the expected version was read", {}, {}, {}, IssueCode::StaleVersion};
  EXPECT_EQ(issue_text(stale, "00000000000000ab-7"),
            R"({"failure":{"code":"stale-version","message":"the deck changed since the expected version was read"},)"
            R"("ok":false,"version":"00000000000000ab-7"})");
  BatchIssue first{"a \"quoted\"\\ line\nbreak \xe2\x80\xa6", 0, {}, {}, IssueCode::InvalidStep};
  EXPECT_EQ(issue_text(first), R"({"failure":{"code":"invalid-step","message":"a \"quoted\"\\ line\nbreak )"
                               "\xe2\x80\xa6" R"(","stepIndex":0},"ok":false,"version":"V"})");
  const char* names[] = {"stale-version", "missing-target", "ambiguous-target", "content-mismatch",
                         "overlapping-steps", "unsupported", "invalid-step", "limit-exceeded"};
  for (int code = 0; code < 8; ++code) EXPECT_EQ(issue_code_name(static_cast<IssueCode>(code)), names[code]);
}

}  // namespace
}  // namespace vmq::edit
