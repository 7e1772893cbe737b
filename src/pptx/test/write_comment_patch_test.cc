/*
 * Checks patching of comment XML as text: element spans are read from the original string, edits
 * against those spans are gathered as splices, and apply_splices turns the list and the original
 * into the new text. The editing functions take a parsed element and its span side by side, so
 * both() parses one string in two ways. All offsets refer to the unedited text, which is why
 * splices are collected first and applied last.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "pptx/test/xml_test_support.h"
#include "pptx/write/comment_patch.h"

namespace vmq::pptx::write {
namespace {

using testing::parse_ok;

struct Parsed {
  XmlElement root;
  ElementSpan span;
};

// The tree and the spans must come from the same text, since the editing functions pair them.
// EXPECT_TRUE only records a failure, so on bad input std::get throws afterwards.
Parsed both(std::string_view text) {
  auto spans = read_element_spans(text, "ppt/comments/comment1.xml");
  EXPECT_TRUE(std::holds_alternative<ElementSpan>(spans));
  return {parse_ok(text), std::get<ElementSpan>(spans)};
}

std::string span_error(std::string_view text) {
  auto spans = read_element_spans(text, "ppt/comments/comment1.xml");
  if (auto* error = std::get_if<opc::PackageError>(&spans)) return error->display();
  return "<spans>";
}

TEST(CommentPatch, SpansCoverEachElement) {
  const std::string text = "<?xml version=\"1.0\"?>\n<!-- c --><r a='1'>\n <e/><f>x</f></r>\n<!-- t -->";
  const Parsed parsed = both(text);
  EXPECT_EQ(text.substr(parsed.span.start, parsed.span.end - parsed.span.start), "<r a='1'>\n <e/><f>x</f></r>");
  ASSERT_EQ(parsed.span.children.size(), 2u);
  const ElementSpan& e = parsed.span.children[0];
  // A self-closing element has neither content nor an end tag, so all three offsets meet just
  // after its "/>".
  EXPECT_EQ(e.end, e.start_tag_end);
  EXPECT_EQ(e.end_tag_start, e.end);
  const ElementSpan& f = parsed.span.children[1];
  EXPECT_EQ(text.substr(f.start_tag_end, f.end_tag_start - f.start_tag_end), "x");
  EXPECT_EQ(span_error("<?xml version=\"1.0\"?><!-- none -->"),
            "could not write ppt/comments/comment1.xml: missing comment XML root");
  // An unclosed root counts as no root at all and gives the same message as a document holding
  // only a comment.
  EXPECT_EQ(span_error("<r><e>"), "could not write ppt/comments/comment1.xml: missing comment XML root");
  EXPECT_NE(span_error("<r><e></f></r>"), "<spans>");
}

TEST(CommentPatch, AttributesAreSetInsideTheStartTag) {
  struct Case {
    std::string text;
    std::string name;
    std::string value;
    std::string expected;
  };
  // An existing value is replaced between its own quotes, so quote style and spacing around "="
  // survive. A new attribute goes just before ">" or "/>" with one space of its own, so two spaces
  // before ">" become three.
  const Case cases[] = {
      {"<pos x=\"1\" y='2'/>", "x", "1", "<pos x=\"1\" y='2'/>"},
      {"<pos x=\"1\" y='2'/>", "y", "3", "<pos x=\"1\" y='3'/>"},
      {"<pos x=\"1\" y='2'/>", "y", "'\"&<>", "<pos x=\"1\" y='&apos;&quot;&amp;&lt;&gt;'/>"},
      {"<pos x=\"1\"/>", "y", "2", "<pos x=\"1\" y=\"2\"/>"},
      {"<pos x=\"1\"  >t</pos>", "y", "2", "<pos x=\"1\"   y=\"2\">t</pos>"},
      {"<pos\n  x = \"1\"/>", "x", "5", "<pos\n  x = \"5\"/>"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = both(c.text);
    SpliceList splices;
    set_attribute_in_text(splices, c.text, parsed.root, parsed.span, c.name, c.value);
    EXPECT_EQ(apply_splices(std::move(splices), c.text), c.expected) << c.text;
  }
}

TEST(CommentPatch, AppendedContentEndsTheElementAndSplicesKeepTheirOrder) {
  const std::string empty = "<p:cmLst a=\"1\" />";
  Parsed parsed = both(empty);
  SpliceList splices;
  append_inside_element(splices, parsed.root, parsed.span, "<x/>");
  // The "/>" turns into ">" and an end tag with the same prefixed name is added, while the space
  // before the slash stays.
  EXPECT_EQ(apply_splices(std::move(splices), empty), "<p:cmLst a=\"1\" ><x/></p:cmLst>");

  const std::string full = "<l>\n  <a/>\n</l>";
  parsed = both(full);
  // The list was moved from, so it is cleared to give it a known empty state before reuse.
  splices.clear();
  append_inside_element(splices, parsed.root, parsed.span, "<b/>");
  append_inside_element(splices, parsed.root, parsed.span, "");
  // Two insertions and a deletion share one start offset and keep their push order, giving "12"
  // where <a/> stood. <b/> was pushed earlier but lands later because its offset is higher.
  push_splice(splices, "1", parsed.span.children[0].start, parsed.span.children[0].start);
  push_splice(splices, "2", parsed.span.children[0].start, parsed.span.children[0].start);
  push_splice(splices, "", parsed.span.children[0].start, parsed.span.children[0].end);
  EXPECT_EQ(apply_splices(std::move(splices), full), "<l>\n  12\n<b/></l>");
  EXPECT_EQ(apply_splices({}, full), full);
}

}  // namespace
}  // namespace vmq::pptx::write
