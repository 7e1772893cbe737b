// Markdown escaping and the validation of structured content before it is
// rendered.
#include <gtest/gtest.h>

#include <string>

#include "edit/structured/markdown/content_validation.h"
#include "edit/structured/markdown/markdown_escape.h"
#include "edit/structured/markdown/markdown_runs.h"

namespace vmq::edit {
namespace {

// The escapers differ in where they act: "# x" passes through the text escaper unchanged but gains
// a backslash from the block one, since a hash matters only where a line begins.
TEST(MarkdownEscape, Cases) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A "!" is escaped at the end of the text, where a "[" coming next would turn it into an image,
  // but not in "a!b". An "&" is escaped only where it could open an entity, as in "&amp" and
  // "&#1". A line feed, a carriage return and U+2028 each become one space. The literal is split
  // before "c" because c is a hex digit and would otherwise extend the \xA8 escape.
  const Case text[] = {
      {"a*b_c[d]", "a\\*b\\_c\\[d\\]"}, {"Hi!", "Hi\\!"}, {"a!b", "a!b"}, {"&amp", "\\&amp"}, {"& x", "& x"},
      {"a&", "a&"}, {"&#1", "\\&#1"}, {"x\\y|z", "x\\\\y\\|z"}, {"a\nb\r\xE2\x80\xA8" "c", "a b  c"},
      {"<b>~`", "\\<b\\>\\~\\`"}, {"# x", "# x"},
  };
  for (const Case& c : text) EXPECT_EQ(escape_markdown_text(c.in), c.out) << c.in;
  // A number counts as a list marker when a space or the end follows its dot or bracket, so "3."
  // is escaped and "1.x" is not. Markdown allows at most nine digits there, which is why the
  // ten-digit number stays as it is.
  const Case block[] = {{"1. x", "1\\. x"}, {"12) x", "12\\) x"}, {"3.", "3\\."}, {"1.x", "1.x"},
                        {"1234567890. x", "1234567890. x"}, {"# x", "\\# x"}, {"-x", "\\-x"}, {"+", "\\+"},
                        {"=", "\\="}, {"", ""}, {"a # b", "a # b"}};
  for (const Case& c : block) EXPECT_EQ(escape_block_start(c.in), c.out) << c.in;
  const std::string nbsp = "\xC2\xA0";
  // A tab becomes four no-break spaces and a space becomes one, so a tab and two spaces give six;
  // the hash behind them still counts as the start of the line.
  EXPECT_EQ(protect_line_start("\t  # x"), nbsp + nbsp + nbsp + nbsp + nbsp + nbsp + "\\# x");
  EXPECT_EQ(protect_line_start("  "), "\xC2\xA0\xC2\xA0");
  // The line feed turns into a space, and both kinds of quote stay as they are.
  EXPECT_EQ(escape_html_text("<td>a&b\nc</td>\"'"), "&lt;td&gt;a&amp;b c&lt;/td&gt;\"'");
}

// The three ids are fixed, so ranges made here differ only in their offsets within one story.
TextRange range(uint32_t start, uint32_t end) { return TextRange{"slide:1", "shape:1", "story:1", start, end}; }

// One slide, one shape, one story "ab" + "c" in two paragraphs.
PptxStructuredContent valid_content() {
  PptxStructuredContent c;
  ExportSlide slide;
  slide.id = "s0";
  slide.anchor = SlideAnchor{"slide:1"};
  ExportShape shape;
  shape.id = "s0.h0";
  shape.anchor = ShapeAnchor{"slide:1", "shape:1"};
  ExportStory story{"s0.h0.t0", range(0, 4), {}};
  // The first paragraph covers 0..2, one unit for "a" and one for the line break. The second
  // starts at 3, so offset 2 belongs to the break between the paragraphs.
  ExportParagraph first{"s0.h0.t0.p0", range(0, 2), "para:1", 0, std::nullopt, std::nullopt, std::nullopt, {}};
  first.runs.push_back(ExportRun{range(0, 1), std::vector<ExportMark>{}, std::nullopt, TextRunKind{"a"}});
  first.runs.push_back(ExportRun{range(1, 2), std::vector<ExportMark>{}, std::nullopt, LineBreakRunKind{}});
  ExportParagraph second{"s0.h0.t0.p1", range(3, 4), "para:2", 0, std::nullopt, std::nullopt, std::nullopt, {}};
  // An unsupported run takes up no text, hence its empty range 3..3.
  second.runs.push_back(ExportRun{range(3, 3), std::nullopt, std::nullopt, UnsupportedRunKind{"m:oMath"}});
  second.runs.push_back(ExportRun{range(3, 4), std::nullopt, std::nullopt, FieldRunKind{std::nullopt, "\xF0\x9F\x98\x80"}});
  // Both paragraphs are copied here, so the widening that follows has to go through
  // story.paragraphs; a change to second would no longer reach the story.
  story.paragraphs = {first, second};
  // A field of one character outside the BMP is two units: widen to fit.
  story.anchor = range(0, 5);
  story.paragraphs[1].anchor = range(3, 5);
  story.paragraphs[1].runs[1].anchor = range(3, 5);
  shape.stories.push_back(story);
  ExportTable table{2, {}};
  ExportTableRow row;
  // This cell spans both grid columns. The next one lies under it, is marked as merged and names
  // {0, 0} as its origin.
  row.cells.push_back(ExportTableCell{"s0.h0.r0c0", shape.anchor, 0, 0, 2, 1, false, std::nullopt, std::nullopt});
  row.cells.push_back(ExportTableCell{"s0.h0.r0c1", shape.anchor, 0, 1, 1, 1, true, CellPosition{0, 0}, std::nullopt});
  table.rows.push_back(row);
  shape.table = table;
  slide.shapes.push_back(shape);
  // The range ends at 3 because "a" is one unit and the character after it is two, although the
  // string holds five bytes.
  slide.notes = ExportNotes{"s0.notes", NotesAnchor{"slide:1", {0, 3}}, "a\xF0\x9F\x98\x80", std::nullopt};
  slide.comments.push_back(ExportComment{"s0.c0", CommentAnchor{"slide:1", "c1", {0, 2}}, "c1", std::nullopt,
                                         std::nullopt, std::nullopt, false, "ok"});
  c.slides.push_back(slide);
  return c;
}

TEST(MarkdownValidation, RulesAndTheirMessages) {
  // The unspoiled content has to pass first, or a failure in the cases below could come from
  // something other than the spoiled part.
  EXPECT_EQ(validate_markdown_content(valid_content()), std::nullopt);
  struct Case {
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*spoil)(PptxStructuredContent&);
    const char* message;
  };
  // Each change breaks one rule of otherwise valid content, so the exact message can be expected.
  // For the wide cell, column 1 plus a span of 4294967295 is 2^32, which is 0 in 32 bits and would
  // seem to fit. The cell with merge origin {0, 1} names its own position.
  const Case cases[] = {
      {[](PptxStructuredContent& c) { c.slides.push_back(c.slides[0]); }, "id s0 occurs more than once"},
      {[](PptxStructuredContent& c) { c.slides[0].shapes[0].id = "s0"; }, "id s0 occurs more than once"},
      {[](PptxStructuredContent& c) { c.slides[0].anchor = ShapeAnchor{"slide:1", "x"}; },
       "slide s0 is not anchored to a slide"},
      {[](PptxStructuredContent& c) {
         // The run keeps its range of one unit but now holds no text.
         std::get<TextRunKind>(c.slides[0].shapes[0].stories[0].paragraphs[0].runs[0].kind).text = "";
       },
       "a run of paragraph s0.h0.t0.p0 does not match its range"},
      {[](PptxStructuredContent& c) { c.slides[0].shapes[0].stories[0].paragraphs.pop_back(); },
       "the paragraphs of story s0.h0.t0 do not cover its text"},
      {[](PptxStructuredContent& c) {
         // The two underlines differ in value and still count as a repeat, so marks are compared
         // by kind.
         c.slides[0].shapes[0].stories[0].paragraphs[0].runs[0].marks = {UnderlineMark{"sng"}, UnderlineMark{"dbl"}};
       },
       "a run of paragraph s0.h0.t0.p0 carries a formatting mark more than once"},
      {[](PptxStructuredContent& c) {
         // The bad range sits in a diagnostic, outside the slides, so anchors there are checked as
         // well.
         c.diagnostics.push_back(ExportDiagnostic{DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Info,
                                                  range(5, 2), "x"});
       },
       "anchor range 5..2 ends before it starts"},
      {[](PptxStructuredContent& c) { c.slides[0].notes->text = "ab"; }, "notes s0.notes are not anchored to their text"},
      {[](PptxStructuredContent& c) { c.slides[0].comments[0].commentId = "c2"; },
       "comment s0.c0 is not anchored to its text"},
      // A span whose end wraps past 2^32 must not fit the grid.
      {[](PptxStructuredContent& c) { c.slides[0].shapes[0].table->rows[0].cells[1].gridSpan = 4294967295u; },
       "table cell s0.h0.r0c1 does not fit its table's grid"},
      {[](PptxStructuredContent& c) { c.slides[0].shapes[0].table->rows[0].cells[1].mergeOrigin = CellPosition{0, 1}; },
       "table cell s0.h0.r0c1 does not fit its table's grid"},
      {[](PptxStructuredContent& c) { c.slides[0].shapes[0].table->rows[0].cells[0].anchor = SlideAnchor{"slide:1"}; },
       "table cell s0.h0.r0c0 is not anchored to its table"},
  };
  for (const Case& c : cases) {
    // Each case spoils its own fresh copy, so changes do not add up.
    PptxStructuredContent content = valid_content();
    c.spoil(content);
    std::optional<ExportFailure> failed = validate_markdown_content(content);
    ASSERT_TRUE(failed.has_value()) << c.message;
    EXPECT_EQ(failed->code, ExportFailureCode::InvalidContent);
    EXPECT_EQ(failed->message, c.message);
  }
  // The same missing paragraph that fails in the table is accepted once the content says it was
  // truncated.
  PptxStructuredContent truncated = valid_content();
  truncated.truncated = true;
  truncated.slides[0].shapes[0].stories[0].paragraphs.pop_back();
  EXPECT_EQ(validate_markdown_content(truncated), std::nullopt);
}

TEST(MarkdownValidation, NestingLimit) {
  auto nested = [](uint32_t depth) {
    PptxStructuredContent c;
    ExportSlide slide;
    slide.id = "s0";
    slide.anchor = SlideAnchor{"x"};
    ExportShape leaf;
    leaf.id = "leaf";
    leaf.anchor = ShapeAnchor{"x", "y"};
    // Every round puts the tree so far into a new group, so the result has depth groups plus the
    // leaf. The ids differ by number because a repeated id would be reported as a failure of its
    // own.
    for (uint32_t d = 0; d < depth; ++d) {
      ExportShape group;
      group.id = "g" + std::to_string(d);
      group.kind = ExportShapeKind::Group;
      group.anchor = ShapeAnchor{"x", "y"};
      group.children.push_back(std::move(leaf));
      // Gives the moved-from variable a new value before the next round uses it.
      leaf = std::move(group);
    }
    slide.shapes.push_back(std::move(leaf));
    c.slides.push_back(std::move(slide));
    return c;
  };
  // 127 groups and the leaf make exactly 128 levels, the deepest nesting allowed; one more group
  // goes over.
  EXPECT_EQ(validate_markdown_content(nested(127)), std::nullopt);
  auto failed = validate_markdown_content(nested(128));
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->message, "shapes nest deeper than 128 levels");
}

}  // namespace
}  // namespace vmq::edit

namespace vmq::edit {
namespace {

// The range stays 0..0 whatever the text is, so these runs would not suit the validation tests.
ExportRun text_run(std::string text, std::optional<std::vector<ExportMark>> marks = std::nullopt,
                   std::optional<ExportLink> link = std::nullopt) {
  return ExportRun{TextRange{"s", "h", "t", 0, 0}, std::move(marks), std::move(link), TextRunKind{std::move(text)}};
}

TEST(MarkdownRuns, MarksLinksAndNotes) {
  // One set of notes is shared by all the calls below, so the checks on it depend on their order.
  LossyNotes notes;
  // Spaces move outside the asterisks, because Markdown does not read "** w **" as bold. For the
  // same reason a run of nothing but spaces gets no marks.
  EXPECT_EQ(render_markdown_run(notes, text_run(" w ", std::vector<ExportMark>{BoldMark{}}), false), " **w** ");
  EXPECT_EQ(render_markdown_run(notes, text_run("  ", std::vector<ExportMark>{BoldMark{}}), false), "  ");
  EXPECT_EQ(render_markdown_run(notes, text_run("x", std::vector<ExportMark>{BoldMark{}, ItalicMark{}}), false),
            "***x***");
  // With the last argument true, marks come out as HTML elements, nested in the same order as the
  // asterisks: bold inside italic.
  EXPECT_EQ(render_markdown_run(notes, text_run("x", std::vector<ExportMark>{BoldMark{}, ItalicMark{}}), true),
            "<em><strong>x</strong></em>");
  // Parentheses in the target are percent-encoded so that none of them can be taken for the end of
  // the link.
  EXPECT_EQ(render_markdown_run(notes, text_run("t", std::nullopt, ExportLink{"https://e.com/a(b)", true}), false),
            "[t](https://e.com/a%28b%29)");
  // The scheme is recognised in any case, and the target is written as it was given.
  EXPECT_EQ(render_markdown_run(notes, text_run("t", std::nullopt, ExportLink{"HTTP://E.COM", true}), false),
            "[t](HTTP://E.COM)");
  EXPECT_TRUE(notes.empty());
  // These targets spell their scheme plainly, with a character reference, with percent codes or
  // across a line break, and one has no scheme. In each case the text is kept and the link
  // dropped.
  for (const char* hostile : {"javascript:alert(1)", "&#106;avascript:alert(1)", "%6A%61vascript:x", "relative",
                              "java\nscript:x"}) {
    EXPECT_EQ(render_markdown_run(notes, text_run("t", std::nullopt, ExportLink{hostile, true}), false), "t")
        << hostile;
  }
  // Five dropped links leave a single note, so equal notes are kept once.
  EXPECT_EQ(notes, LossyNotes{"Link targets whose scheme is not http, https or mailto are not linked."});
  EXPECT_EQ(render_markdown_run(notes, text_run("t", std::nullopt, ExportLink{"slide2.xml", false}), false), "t");
  EXPECT_EQ(render_markdown_run(notes, text_run("x", std::vector<ExportMark>{AllCapsMark{}}), false), "x");
  // The internal link and the capitals mark add two notes between them to the one already there.
  EXPECT_EQ(notes.size(), 3u);
  // A line break is written as a backslash and a newline, without the bold marks the run carries.
  EXPECT_EQ(render_markdown_run(notes, ExportRun{TextRange{}, std::vector<ExportMark>{BoldMark{}}, std::nullopt,
                                                 LineBreakRunKind{}},
                                false),
            "\\\n");
  // Two hyphens in a row could end the HTML comment early, so a space goes between them, and ">"
  // is written as an entity.
  EXPECT_EQ(render_markdown_run(notes, ExportRun{TextRange{}, std::nullopt, std::nullopt, UnsupportedRunKind{"a--b>"}},
                                false),
            "<!-- pptx-unsupported: a- -b&gt; -->");
}

TEST(MarkdownRuns, SchemeTestDecodesInPasses) {
  EXPECT_TRUE(link_scheme_allowed("&#x68;ttp://x"));
  EXPECT_TRUE(link_scheme_allowed("%68ttps://x"));
  EXPECT_TRUE(link_scheme_allowed("MAILTO:a@b"));
  // "h" percent-encoded seven times still decodes within eight passes; eight times does not.
  auto layers = [](int n) {
    std::string encoded = "%";
    for (int i = 1; i < n; ++i) encoded += "25";
    return encoded + "68ttp://x";
  };
  EXPECT_TRUE(link_scheme_allowed(layers(7)));
  EXPECT_FALSE(link_scheme_allowed(layers(8)));
  EXPECT_EQ(encode_comment_text("---"), "- --");
  EXPECT_EQ(encode_link_destination("a b|", false), "a%20b%7C");
  // With the second argument true, parentheses stay as they are, whereas the Markdown link in the
  // test above has them as %28 and %29.
  EXPECT_EQ(encode_link_destination("a(b)", true), "a(b)");
}

}  // namespace
}  // namespace vmq::edit
