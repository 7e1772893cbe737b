// The structured-content writers, their size counter and the reader.
#include <gtest/gtest.h>

#include <string>

#include "edit/structured/content/content_json.h"
#include "edit/structured/content/json_size.h"
#include "edit/structured/export_options.h"

namespace vmq::edit {
namespace {

TextRange range(uint32_t start, uint32_t end) { return TextRange{"slide:1", "shape:2", "story:3", start, end}; }

// Gathers values that are awkward to write and to count: all four run kinds, escapes, multi-byte
// text and absent fields. The run ranges follow on from each other as 0-2, 2-3, 3-5 and an empty
// 5-5.
ExportParagraph sample_paragraph() {
  ExportParagraph p;
  p.id = "s0.h0.t0.p0";
  p.anchor = range(0, 7);
  p.paragraphId = "para:story:3:0";
  // The largest uint32_t, which takes ten digits in the output.
  p.level = 4294967295u;
  p.alignment = "ctr";
  // JSON held inside a string, so its quotes have to be escaped again when the paragraph is
  // written.
  p.bulletJson = "{\"type\":\"none\"}";
  p.list = NumberList{"arabicPeriod", 1, 3, "3."};
  // The link's quotes and the text's tab and control character each take more bytes in the output
  // than in memory, which a size counter must allow for.
  ExportRun text{range(0, 2), std::vector<ExportMark>{BoldMark{}, UnderlineMark{"sng"}, AllCapsMark{}},
                 ExportLink{"https://example.com/?a=\"b\"", true}, TextRunKind{"\t\x01"}};
  // An empty mark list here and an absent one on the next run are different values. The read-back
  // test compares for equality, so the two must stay distinct through the JSON.
  ExportRun brk{range(2, 3), std::vector<ExportMark>{}, std::nullopt, LineBreakRunKind{}};
  ExportRun field{range(3, 5), std::nullopt, std::nullopt, FieldRunKind{std::nullopt, "\xF0\x9F\x98\x80"}};
  ExportRun unsupported{range(5, 5), std::nullopt, std::nullopt, UnsupportedRunKind{"m:oMath"}};
  p.runs = {text, brk, field, unsupported};
  return p;
}

// Builds one content value that reaches many record types and both states of many optional fields.
// Records are added by copy, so each must be complete before it goes into its parent; a change to
// slide after it is pushed would not reach the result.
PptxStructuredContent sample_content() {
  PptxStructuredContent c;
  c.anchorScope = AnchorScope::Session;
  c.included.notes = true;
  ExportSlide slide;
  slide.id = "s0";
  slide.anchor = SlideAnchor{"slide:1"};
  slide.name = "Intro";
  slide.hidden = std::nullopt;
  slide.provenance = SourceProvenance{"ppt/slides/slide1.xml", std::string(64, 'a'), {}, 256, std::nullopt};
  ExportShape shape;
  shape.id = "s0.h0";
  shape.anchor = ShapeAnchor{"slide:1", "shape:2"};
  shape.name = "Title 1";
  shape.placeholder = ExportPlaceholder{"ctrTitle", std::nullopt};
  shape.stories.push_back(ExportStory{"s0.h0.t0", range(0, 7), {sample_paragraph()}});
  ExportShape frame;
  frame.id = "s0.h1";
  frame.kind = ExportShapeKind::GraphicFrame;
  frame.anchor = ShapeAnchor{"slide:1", "shape:3"};
  ExportTable table{3, {}};
  ExportTableRow row;
  // The origin of a merge spanning two rows and two columns. The next cell lies under it, so it is
  // flagged as merged and points back to row 0, column 0.
  row.cells.push_back(ExportTableCell{"s0.h1.r0c0", ShapeAnchor{"slide:1", "shape:3"}, 0, 0, 2, 2, false,
                                      std::nullopt, std::nullopt});
  row.cells.push_back(
      ExportTableCell{"s0.h1.r0c1", ShapeAnchor{"slide:1", "shape:3"}, 0, 1, 1, 1, true, CellPosition{0, 0},
                      ExportStory{"s0.h1.r0c1.t0", range(0, 0), {}}});
  table.rows.push_back(row);
  frame.table = table;
  ExportShape group;
  group.id = "s0.h2";
  group.kind = ExportShapeKind::Group;
  group.anchor = ShapeAnchor{"slide:1", "shape:4"};
  ExportShape unknown;
  unknown.id = "s0.h2.x0";
  unknown.kind = ExportShapeKind::Unknown;
  // This shape is located by source part and path, unlike its siblings, which use slide and shape
  // ids, so another anchor form gets written.
  unknown.anchor = SourcePartAnchor{"ppt/slides/slide1.xml", std::string(64, 'b'), {2, 1, 5}};
  unknown.object = ExportObject{"s0.h2.x0.o", ExportObjectKind::Unknown, "p:contentPart", std::nullopt, {"rId4"},
                                {"ppt/ink/ink1.xml"}, {}};
  group.children.push_back(unknown);
  slide.shapes = {shape, frame, group};
  // The range 0-3 matches the text in UTF-16 units: one for "a" and two for the supplementary
  // character.
  slide.notes = ExportNotes{"s0.notes", NotesAnchor{"slide:1", {0, 3}}, "a\xF0\x9F\x98\x80", std::nullopt};
  slide.comments.push_back(ExportComment{"s0.c0", CommentAnchor{"slide:1", "comment:1", {0, 2}}, "comment:1", "Ann",
                                         std::nullopt, "comment:0", true, "ok"});
  c.slides.push_back(slide);
  c.diagnostics.push_back(ExportDiagnostic{DiagnosticCode::Truncated, DiagnosticSeverity::Warning, std::nullopt,
                                           "The export stopped at its limits; content after this point is not included."});
  c.diagnostics.push_back(ExportDiagnostic{DiagnosticCode::MarkdownLossy, DiagnosticSeverity::Error,
                                           SlideAnchor{"slide:1"}, "x"});
  c.truncated = true;
  return c;
}

// The counter must agree with the writer byte for byte. Nested records are compared on their own
// as well as through the whole content, so a mismatch can be traced to the record type that causes
// it. A field added to a writer needs the same change in the counter.
TEST(StructuredContentJson, CountedSizeIsTheWrittenLengthForEveryRecord) {
  PptxStructuredContent c = sample_content();
  // These references point into c, so c must stay unmodified while they are in use.
  const ExportSlide& slide = c.slides[0];
  const ExportParagraph& p = slide.shapes[0].stories[0].paragraphs[0];
  EXPECT_EQ(json_size(c), content_json_text(c).size());
  EXPECT_EQ(json_size(slide), content_json_text(slide).size());
  EXPECT_EQ(json_size(*slide.notes), content_json_text(*slide.notes).size());
  EXPECT_EQ(json_size(slide.comments[0]), content_json_text(slide.comments[0]).size());
  EXPECT_EQ(json_size(*slide.provenance), content_json_text(*slide.provenance).size());
  for (const ExportShape& shape : slide.shapes) EXPECT_EQ(json_size(shape), content_json_text(shape).size());
  EXPECT_EQ(json_size(*slide.shapes[1].table), content_json_text(*slide.shapes[1].table).size());
  EXPECT_EQ(json_size(p), content_json_text(p).size());
  for (const ExportRun& run : p.runs) EXPECT_EQ(json_size(run), content_json_text(run).size());
  for (const ExportDiagnostic& d : c.diagnostics) EXPECT_EQ(json_size(d), content_json_text(d).size());
  // The walk's measure through a reused buffer: the same lengths, in any
  // order of records, the buffer left from a longer one included.
  json::TextBuffer scratch;
  // The whole content goes first and leaves the buffer at its longest. If a later call counted
  // leftover bytes, the shorter records would come out too large.
  EXPECT_EQ(json_size(c, scratch), content_json_text(c).size());
  EXPECT_EQ(json_size(p, scratch), content_json_text(p).size());
  for (const ExportShape& shape : slide.shapes) EXPECT_EQ(json_size(shape, scratch), content_json_text(shape).size());
  for (const ExportDiagnostic& d : c.diagnostics) EXPECT_EQ(json_size(d, scratch), content_json_text(d).size());
}

TEST(StructuredContentJson, StringsCountTheirEscapes) {
  EXPECT_EQ(escaped_text_length("\t\x01") + 2, 10u);
  // Non-ASCII text is written as raw UTF-8 without escapes: four bytes plus the quotes.
  EXPECT_EQ(escaped_text_length("\xF0\x9F\x98\x80") + 2, 6u);
  EXPECT_EQ(escaped_text_length("abc") + 2, 5u);
  ExportDiagnostic d{DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Info, std::nullopt, "\t\x01"};
  // An absent anchor is written as null and its key is kept, so the counter has to include it.
  EXPECT_EQ(content_json_text(d), "{\"anchor\":null,\"code\":\"unsupported-content\",\"message\":\"\\t\\u0001\","
                                  "\"severity\":\"info\"}");
  EXPECT_EQ(json_size(d), content_json_text(d).size());
}

TEST(StructuredContentJson, KeysComeOutInByteOrder) {
  // The kind tag is sorted in with the other keys and does not come first. Keys sharing a prefix
  // are decided by the next byte, so "start" comes before "storyId".
  EXPECT_EQ(content_json_text(PptxAnchor{range(1, 2)}),
            "{\"end\":2,\"kind\":\"range\",\"shapeId\":\"shape:2\",\"slideId\":\"slide:1\",\"start\":1,"
            "\"storyId\":\"story:3\"}");
  EXPECT_EQ(content_json_text(PptxAnchor{CommentAnchor{"s", "c", {0, 2}}}),
            "{\"commentId\":\"c\",\"kind\":\"comment\",\"range\":{\"end\":2,\"start\":0},\"slideId\":\"s\"}");
  ExportRun brk{range(2, 3), std::vector<ExportMark>{}, std::nullopt, LineBreakRunKind{}};
  std::string run = content_json_text(brk);
  // rfind is needed because the run's anchor, written earlier, has a "kind" of its own; the last
  // one belongs to the run.
  EXPECT_EQ(run.substr(run.rfind("\"kind\"")), "\"kind\":\"lineBreak\",\"link\":null,\"marks\":[]}");
  ExportTableCell cell{"c", SlideAnchor{"s"}, 0, 0, 1, 1, true, CellPosition{0, 0}, std::nullopt};
  // Byte order puts upper case before lower case, so "mergeOrigin" precedes "merged": after the
  // shared "merge", "O" is smaller than "d". A case-insensitive sort would swap them.
  EXPECT_EQ(content_json_text(cell),
            "{\"anchor\":{\"kind\":\"slide\",\"slideId\":\"s\"},\"column\":0,\"gridSpan\":1,\"id\":\"c\","
            "\"mergeOrigin\":{\"column\":0,\"row\":0},\"merged\":true,\"row\":0,\"rowSpan\":1,\"story\":null}");
  EXPECT_EQ(content_json_text(ExportList{BulletList{"\xE2\x80\xA2", std::nullopt}}),
            "{\"character\":\"\xE2\x80\xA2\",\"font\":null,\"kind\":\"bullet\"}");
  EXPECT_EQ(content_json_text(ExportFailure{ExportFailureCode::InvalidOptions, std::nullopt, "m"}),
            "{\"code\":\"invalid-options\",\"message\":\"m\",\"target\":null}");
}

TEST(StructuredContentJson, EmptyContentEnvelope) {
  PptxStructuredContent c;
  // Pins the defaults of an untouched content value: snapshot scope, with formatting the only
  // optional part included. Empty lists are written as [] and not omitted.
  EXPECT_EQ(content_json_text(c),
            "{\"anchorScope\":\"snapshot\",\"diagnostics\":[],\"included\":{\"comments\":false,\"formatting\":true,"
            "\"hiddenShapes\":false,\"hiddenSlides\":false,\"notes\":false},\"readingOrder\":\"shapeTree\","
            "\"schemaVersion\":1,\"slides\":[],\"truncated\":false}");
}

// Equality of the values shows that nothing was lost or altered in reading. Equality of the second
// text shows that writing the value again gives the same bytes.
TEST(StructuredContentJson, WrittenContentReadsBackToTheSameText) {
  PptxStructuredContent c = sample_content();
  std::string text = content_json_text(c);
  auto back = read_structured_content(text);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(*back, c);
  EXPECT_EQ(content_json_text(*back), text);
}

struct ReadCase {
  const char* text;
  // A fragment to be found somewhere in the error text, not the full message.
  const char* error_part;
};

TEST(StructuredContentJson, ReadErrors) {
  // The included flags are given as a plain array here, though the writer produces an object. The
  // reader takes a record in either form, by position or by key.
  const std::string empty_tail =
      "\"anchorScope\":\"snapshot\",\"readingOrder\":\"shapeTree\",\"included\":[false,false,false,false,true],"
      "\"slides\":[],\"diagnostics\":[]";
  const std::string v2 = "{\"schemaVersion\":2," + empty_tail + ",\"truncated\":false}";
  // The error has to quote 256 itself, so a version cut down to eight bits, which would be 0, does
  // not pass.
  const std::string v256 = "{\"schemaVersion\":256," + empty_tail + ",\"truncated\":false}";
  // Equal to 1 in value, yet refused because the version must be written as an integer.
  const std::string v1_0 = "{\"schemaVersion\":1.0," + empty_tail + ",\"truncated\":false}";
  const std::string no_truncated = "{\"schemaVersion\":1," + empty_tail + "}";
  const std::string slide_prefix =
      "{\"schemaVersion\":1," + std::string("\"anchorScope\":\"snapshot\",\"readingOrder\":\"shapeTree\",") +
      "\"included\":[false,false,false,false,true],\"diagnostics\":[],\"truncated\":false,\"slides\":";
  // The anchor has its tag but no slide id, so zero elements follow where one is expected.
  const std::string short_anchor = slide_prefix + "[{\"id\":\"s0\",\"index\":0,\"anchor\":[\"slide\"],\"shapes\":[],"
                                                  "\"comments\":[]}]}";
  // Kinds may be given by index, and 4 is the first index past the valid 0 to 3. The levels above
  // the run are filled in so that the reader gets as far as the bad value.
  const std::string run_kind_4 =
      slide_prefix +
      "[{\"id\":\"s0\",\"index\":0,\"anchor\":[\"slide\",\"x\"],\"comments\":[],\"shapes\":[{\"id\":\"a\","
      "\"anchor\":[\"shape\",\"x\",\"y\"],\"kind\":\"shape\",\"name\":\"\",\"hidden\":false,\"children\":[],"
      "\"stories\":[{\"id\":\"t\",\"anchor\":[\"slide\",\"x\"],\"paragraphs\":[{\"id\":\"p\",\"anchor\":[\"slide\","
      "\"x\"],\"paragraphId\":\"q\",\"level\":0,\"runs\":[{\"anchor\":[\"slide\",\"x\"],\"kind\":4}]}]}]}]}]}";
  // The cases hold pointers into the strings above, which therefore must outlive the loop. The
  // last case is the positional form with six of its seven elements.
  const ReadCase cases[] = {
      {v2.c_str(), "structured content schema version 2 is not supported; expected 1"},
      {v256.c_str(), "256"},
      {v1_0.c_str(), "floating point `1.0`"},
      {no_truncated.c_str(), "missing field `truncated`"},
      {short_anchor.c_str(), "invalid length 0, expected struct variant PptxAnchor::Slide with 1 element"},
      {run_kind_4.c_str(), "variant index 0 <= i < 4"},
      {"[1,\"session\",\"shapeTree\",[false,false,false,false,true],[],[]]",
       "struct PptxStructuredContent with 7 elements"},
  };
  for (const ReadCase& c : cases) {
    auto read = read_structured_content(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_NE(read.error().text().find(c.error_part), std::string::npos) << read.error().text();
  }
  // The same positional text with the seventh element added is accepted, so the missing element
  // alone caused the failure above.
  EXPECT_TRUE(read_structured_content("[1,\"session\",\"shapeTree\",[false,false,false,false,true],[],[],false]").ok());
}

TEST(StructuredContentJson, NestingPastTheReaderBudgetFailsCleanly) {
  // Groups nested 80 deep take two levels each: past the budget of 128.
  std::string shape = "{\"id\":\"a\",\"anchor\":[\"shape\",\"x\",\"y\"],\"kind\":\"group\",\"name\":\"\",\"hidden\":false,"
                      "\"stories\":[],\"children\":[";
  std::string text = "[1,\"session\",\"shapeTree\",[false,false,false,false,true],[{\"id\":\"s0\",\"index\":0,"
                     "\"anchor\":[\"slide\",\"x\"],\"comments\":[],\"shapes\":[";
  // Each repeat opens an object and its children array, 160 levels in all. The second loop closes
  // every one of them, so the text is well formed and depth is the only reason to refuse it.
  for (int i = 0; i < 80; ++i) text += shape;
  for (int i = 0; i < 80; ++i) text += "]}";
  text += "]}],[],false]";
  auto read = read_structured_content(text);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().text().find("recursion limit exceeded"), std::string::npos) << read.error().text();
}

// Options pass through two stages: reading turns text into optional values, then checking applies
// bounds and fills in defaults. Out-of-range numbers must pass the first stage and fail in the
// second.
TEST(ExportOptions, BoundsAndDefaults) {
  struct Case {
    const char* text;
    const char* failure;  // null: accepted
  };
  // Each limit is tried on both sides, for example 1023 refused and 1024 accepted. When both
  // values are out of range, maxBlocks is the one reported.
  const Case cases[] = {
      {"{\"maxBlocks\":0}", "maxBlocks must be at least 1"},
      {"{\"maxBlocks\":1000001}", "maxBlocks may be at most 1000000"},
      {"{\"maxBytes\":1023}", "maxBytes must be at least 1024"},
      {"{\"maxBytes\":67108865}", "maxBytes may be at most 67108864"},
      {"{\"maxBlocks\":0,\"maxBytes\":0}", "maxBlocks must be at least 1"},
      {"{\"maxBlocks\":1}", nullptr},
      {"{\"maxBlocks\":1000000}", nullptr},
      {"{\"maxBytes\":1024}", nullptr},
      {"{\"maxBytes\":67108864}", nullptr},
      {"[null,null,true]", nullptr},
  };
  for (const Case& c : cases) {
    auto options = read_export_options(c.text);
    ASSERT_TRUE(options.ok()) << c.text << ": " << options.error().text();
    auto checked = check_export_options(*options);
    // The check returns either a failure or the checked options, so the variant's alternative is
    // asserted before the message is read from it.
    if (c.failure) {
      ASSERT_TRUE(std::holds_alternative<ExportFailure>(checked)) << c.text;
      EXPECT_EQ(std::get<ExportFailure>(checked).message, c.failure);
    } else {
      EXPECT_TRUE(std::holds_alternative<CheckedExportOptions>(checked)) << c.text;
    }
  }
  // These fail in the reading stage already. Key names are case-sensitive, so "maxbytes" is an
  // unknown key and not a spelling of maxBytes.
  for (const char* bad : {"", "null", "{\"maxbytes\":1}", "{\"maxBytes\":1.5}", "[1,2,3,4,5,6,7,8]"}) {
    EXPECT_FALSE(read_export_options(bad).ok()) << bad;
  }
  // Options with nothing set receive every default; 8388608 is 8 x 1024 x 1024, well inside the
  // accepted range.
  CheckedExportOptions defaults = std::get<CheckedExportOptions>(check_export_options({}));
  EXPECT_EQ(defaults.max_blocks, 10000u);
  EXPECT_EQ(defaults.max_bytes, 8388608u);
  EXPECT_TRUE(defaults.include_formatting);
  EXPECT_FALSE(defaults.include_notes);
}

}  // namespace
}  // namespace vmq::edit
