/*
 * Pins the XML that write_paragraph produces for an edited paragraph. Each case pairs a
 * ParagraphUpdate, the edit as the model holds it, with the source paragraph it replaces; rewrite
 * parses the source, passes both on and compares the serialized result as one exact string, so
 * child order and attribute order count too. An update without a source index builds its paragraph
 * from the model alone and goes with an empty source string. The last test calls diff_text
 * directly and checks its keep, delete and insert operations, whose lengths are in bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pptx/test/xml_test_support.h"
#include "pptx/write/paragraph_writer.h"
#include "pptx/write/text_diff.h"

namespace vmq::pptx::write {
namespace {

using testing::parse_ok;

// Handed to the writer on each rewrite. The source and expected strings use the same a: and r:
// prefixes, so kept elements and newly made ones read alike.
const NamespacePrefixes kPrefixes{"a", "p", "r"};

// Takes the text first, the reverse of RunUpdate's own order, so that a run with no properties set
// can be written as run("x").
RunUpdate run(std::string text, RunProperties properties = {}) { return RunUpdate{std::move(properties), std::move(text)}; }

// Leaves all other properties unset, which is not the same as false: an unset property keeps what
// the source run says, while bold = false is written out as b="0".
RunProperties bold() {
  RunProperties p;
  p.bold = true;
  return p;
}

// Refers to the first source paragraph and marks only the content as changed, so the source's
// a:pPr is kept whatever level the update holds. A test for a new paragraph has to reset
// source_index itself.
ParagraphUpdate changed(std::vector<RunUpdate> runs) {
  ParagraphUpdate update;
  update.source_index = 0;
  update.runs = std::move(runs);
  update.content_changed = true;
  return update;
}

// An empty source means no old element is passed; callers then reset source_index as well, so that
// both agree. The third argument is null for each test here, including the one that matches an RGB
// value against a scheme colour.
std::string rewrite(const ParagraphUpdate& update, std::string_view source) {
  std::optional<XmlElement> element;
  if (!source.empty()) element = parse_ok(source);
  return element_to_string(write_paragraph(update, std::move(element), nullptr, kPrefixes));
}

// The update names no language, East Asian typeface or link for any run, yet all of them survive,
// because a rebuilt run starts from its old a:rPr and changes only what the model sets. The outer
// runs come back exactly as they were. The middle one has its text replaced, and its attributes
// come out in name order, i before lang.
TEST(ParagraphWriter, AWordChangedInTheMiddleRunRebuildsOnlyThatRun) {
  const std::string first = "<a:r><a:rPr b=\"1\" lang=\"en-US\"/><a:t>Hello </a:t></a:r>";
  const std::string last = "<a:r><a:rPr lang=\"en-US\"/><a:t>world</a:t></a:r>";
  const std::string source = "<a:p>" + first +
                             "<a:r><a:rPr lang=\"de-DE\" i=\"1\"><a:ea typeface=\"X\"/><a:hlinkClick r:id=\"rId4\"/>"
                             "</a:rPr><a:t>big </a:t></a:r>" +
                             last + "</a:p>";
  RunProperties italic;
  italic.italic = true;
  EXPECT_EQ(rewrite(changed({run("Hello ", bold()), run("small ", italic), run("world")}), source),
            "<a:p>" + first +
                "<a:r><a:rPr i=\"1\" lang=\"de-DE\"><a:ea typeface=\"X\"/><a:hlinkClick r:id=\"rId4\"/></a:rPr>"
                "<a:t>small </a:t></a:r>" +
                last + "</a:p>");
}

// Decides which old run each character belongs to. Characters that survive stay in their run, and
// typed ones join a neighbour and take over its properties. A field keeps its element as long as
// its text is kept: for "Z7" over a field "7" followed by a plain run "7", the field stays, Z
// becomes a plain run with the field's lang="en", and the twin run goes.
TEST(ParagraphWriter, RunEditsFollowTheOldRuns) {
  struct Case {
    const char* label;
    // An empty list removes the runs but leaves a:pPr and a:endParaRPr in place.
    std::vector<RunUpdate> runs;
    // Empty for a paragraph that has no source element; the loop below then drops the source index
    // too.
    std::string source;
    // A newline in run text becomes a:br and an empty run writes nothing, so {"a\nb", "\n", ""}
    // gives a, break, b, break. Whitespace between child elements is dropped, while stray text
    // such as "odd" is kept.
    std::string expected;
  };
  // 18 points is sz="1800" in hundredths of a point, so the model agrees with the source runs and
  // only the text differs.
  RunProperties sized;
  sized.font_size_pt = 18;
  // Typing normally extends the run before it: "Hello!" over "He" and "llo" puts the mark in the
  // second run with lang="fr", though the model holds a single run. With nothing before it, the X
  // of "XHello" joins the run that follows. For "ab", "c" over "ab", "ab", "c", the first "ab" is
  // kept with lang="x1" and the second deleted. In "one two" the new word takes the place of "xyz"
  // and so keeps that run's lang="it".
  const Case cases[] = {
      {"typing in front", {run("XHello", sized)},
       "<a:p><a:r><a:rPr lang=\"en-US\" sz=\"1800\"/><a:t>Hello</a:t></a:r></a:p>",
       "<a:p><a:r><a:rPr lang=\"en-US\" sz=\"1800\"/><a:t>XHello</a:t></a:r></a:p>"},
      {"appending", {run("Hello!", sized)},
       "<a:p><a:r><a:rPr sz=\"1800\"/><a:t>He</a:t></a:r><a:r><a:rPr lang=\"fr\" sz=\"1800\"/><a:t>llo</a:t></a:r></a:p>",
       "<a:p><a:r><a:rPr sz=\"1800\"/><a:t>He</a:t></a:r><a:r><a:rPr lang=\"fr\" sz=\"1800\"/><a:t>llo!</a:t></a:r></a:p>"},
      {"ab ab c", {run("ab"), run("c")},
       "<a:p><a:r><a:rPr lang=\"x1\"/><a:t>ab</a:t></a:r><a:r><a:rPr lang=\"x2\"/><a:t>ab</a:t></a:r>"
       "<a:r><a:t>c</a:t></a:r></a:p>",
       "<a:p><a:r><a:rPr lang=\"x1\"/><a:t>ab</a:t></a:r><a:r><a:t>c</a:t></a:r></a:p>"},
      {"a replaced word keeps its run", {run("one two", bold())},
       "<a:p><a:r><a:rPr b=\"1\"/><a:t>one </a:t></a:r><a:r><a:rPr lang=\"it\" b=\"1\"/><a:t>xyz</a:t></a:r></a:p>",
       "<a:p><a:r><a:rPr b=\"1\"/><a:t>one </a:t></a:r><a:r><a:rPr b=\"1\" lang=\"it\"/><a:t>two</a:t></a:r></a:p>"},
      {"line breaks", {run("a\nb"), run("\n"), run("")},
       "",
       "<a:p><a:r><a:t>a</a:t></a:r><a:br/><a:r><a:t>b</a:t></a:r><a:br/></a:p>"},
      {"a field between changed runs", {run("Pages "), run("3"), run(" ends")},
       "<a:p><a:r><a:t>Page </a:t></a:r><a:fld id=\"{F}\" type=\"slidenum\"><a:rPr lang=\"en\"/><a:pPr/><a:t>3</a:t>"
       "</a:fld><a:r><a:t> end</a:t></a:r></a:p>",
       "<a:p><a:r><a:t>Pages </a:t></a:r><a:fld id=\"{F}\" type=\"slidenum\"><a:rPr lang=\"en\"/><a:pPr/><a:t>3</a:t>"
       "</a:fld><a:r><a:t> ends</a:t></a:r></a:p>"},
      {"a field rescued from a twin run", {run("Z7")},
       "<a:p><a:fld id=\"{F}\" type=\"slidenum\"><a:rPr lang=\"en\"/><a:t>7</a:t></a:fld><a:r><a:rPr lang=\"de\"/>"
       "<a:t>7</a:t></a:r></a:p>",
       "<a:p><a:r><a:rPr lang=\"en\"/><a:t>Z</a:t></a:r><a:fld id=\"{F}\" type=\"slidenum\"><a:rPr lang=\"en\"/>"
       "<a:t>7</a:t></a:fld></a:p>"},
      {"no runs left", {},
       "<a:p><a:pPr algn=\"ctr\"/><a:r><a:t>gone</a:t></a:r><a:endParaRPr lang=\"en\"/></a:p>",
       "<a:p><a:pPr algn=\"ctr\"/><a:endParaRPr lang=\"en\"/></a:p>"},
      {"blank text between children goes, other text stays", {run("x")},
       "<a:p>\n  <a:r><a:t>y</a:t></a:r>\n  odd<a:endParaRPr/></a:p>",
       "<a:p>\n  odd<a:r><a:t>x</a:t></a:r><a:endParaRPr/></a:p>"},
  };
  for (const Case& c : cases) {
    ParagraphUpdate update = changed(c.runs);
    // changed() has set the index to 0, which would point at a source paragraph this case does not
    // have.
    if (c.source.empty()) update.source_index.reset();
    EXPECT_EQ(rewrite(update, c.source), c.expected) << c.label;
  }
}

// An old colour or typeface is replaced only when it says something different from the model. This
// keeps theme links and gradients alive while the user merely types.
TEST(ParagraphWriter, TypingKeepsTheOldColourAndTypefaceWhenTheySayTheSame) {
  RunProperties accent;
  accent.color = drawingml::ColorValue{};
  accent.color->rgb = "4472C4";  // accent1 of the built-in scheme
  accent.font_family = "Arial";
  // The scheme colour accent1 resolves to the model's 4472C4, so a:schemeClr must not be flattened
  // to an RGB value. The typeface matches as well, and its pitchFamily stays.
  const std::string source =
      "<a:p><a:r><a:rPr><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill><a:latin typeface=\"Arial\" "
      "pitchFamily=\"34\"/></a:rPr><a:t>Hi</a:t></a:r></a:p>";
  EXPECT_EQ(rewrite(changed({run("Hi there", accent)}), source),
            "<a:p><a:r><a:rPr><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill><a:latin pitchFamily=\"34\" "
            "typeface=\"Arial\"/></a:rPr><a:t>Hi there</a:t></a:r></a:p>");

  // Red differs from the gradient's only stop, so a:solidFill takes the gradient's place between
  // a:ln and a:latin. The typeface changes to Calibri, while a:cs, which the model says nothing
  // about, stays.
  RunProperties red;
  red.color = drawingml::ColorValue{};
  red.color->rgb = "FF0000";
  red.font_family = "Calibri";
  EXPECT_EQ(rewrite(changed({run("Hi there", red)}),
                    "<a:p><a:r><a:rPr><a:ln/><a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"00FF00\"/></a:gs>"
                    "</a:gsLst></a:gradFill><a:latin typeface=\"Arial\"/><a:cs typeface=\"B\"/></a:rPr><a:t>Hi</a:t>"
                    "</a:r></a:p>"),
            "<a:p><a:r><a:rPr><a:ln/><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:latin "
            "typeface=\"Calibri\"/><a:cs typeface=\"B\"/></a:rPr><a:t>Hi there</a:t></a:r></a:p>");
  // Now the model colour equals the stop at pos 1, although that stop comes second in the element,
  // so the whole gradient is kept. Only the missing a:latin is added, after the fill.
  red.color->rgb = "00FF00";
  EXPECT_EQ(rewrite(changed({run("Hi!", red)}),
                    "<a:p><a:r><a:rPr><a:gradFill><a:gsLst><a:gs pos=\"9\"><a:srgbClr val=\"0000FF\"/></a:gs><a:gs "
                    "pos=\"1\"><a:srgbClr val=\"00FF00\"/></a:gs></a:gsLst></a:gradFill></a:rPr><a:t>Hi</a:t></a:r>"
                    "</a:p>"),
            "<a:p><a:r><a:rPr><a:gradFill><a:gsLst><a:gs pos=\"9\"><a:srgbClr val=\"0000FF\"/></a:gs><a:gs pos=\"1\">"
            "<a:srgbClr val=\"00FF00\"/></a:gs></a:gsLst></a:gradFill><a:latin typeface=\"Calibri\"/></a:rPr>"
            "<a:t>Hi!</a:t></a:r></a:p>");
}

// A model colour with an alpha (from eight hex digits) is written with it,
// and compares with the old colour alpha included; one without keeps
// whatever alpha the source run had.
TEST(ParagraphWriter, RunColourAlphaIsWrittenAndCompared) {
  RunProperties translucent;
  translucent.color = drawingml::ColorValue{};
  translucent.color->rgb = "FF0000";
  // 128 / 255 is 0.50196, written as 50196 because a:alpha counts in thousandths of a percent.
  translucent.color->alpha = 128 / 255.0;
  // Leaves alpha unset rather than setting it to 1, which is why the half-transparent source keeps
  // its 50196 below.
  RunProperties opaque;
  opaque.color = drawingml::ColorValue{};
  opaque.color->rgb = "FF0000";
  const std::string red = "<a:p><a:r><a:rPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:rPr><a:t>Hi</a:t></a:r></a:p>";
  const std::string half_red =
      "<a:p><a:r><a:rPr><a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/></a:srgbClr></a:solidFill>"
      "</a:rPr><a:t>Hi</a:t></a:r></a:p>";
  // The result of all three rewrites that follow: alpha added to the plain red, alpha equal to the
  // old one, and no alpha in the model. The typed "!" makes the run differ from its source, so
  // that its properties are written anew.
  const std::string typed_half_red =
      "<a:p><a:r><a:rPr><a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/></a:srgbClr></a:solidFill>"
      "</a:rPr><a:t>Hi!</a:t></a:r></a:p>";
  EXPECT_EQ(rewrite(changed({run("Hi!", translucent)}), red), typed_half_red);
  EXPECT_EQ(rewrite(changed({run("Hi!", translucent)}), half_red), typed_half_red);
  EXPECT_EQ(rewrite(changed({run("Hi!", opaque)}), half_red), typed_half_red);
  // Without a source run there is nothing to compare with, and the alpha comes from the model
  // alone.
  ParagraphUpdate fresh = changed({run("x", translucent)});
  fresh.source_index.reset();
  EXPECT_EQ(rewrite(fresh, ""),
            "<a:p><a:r><a:rPr><a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/></a:srgbClr>"
            "</a:solidFill></a:rPr><a:t>x</a:t></a:r></a:p>");
}

// Shows the units of a run built from nothing: 10.5 pt becomes sz="1050" and -0.5 pt spc="-50",
// both in hundredths of a point, and a baseline of 30 percent becomes 30000 in thousandths of a
// percent. Attributes appear in name order, the fill before a:latin.
TEST(ParagraphWriter, NewRunPropertiesComeFromTheModel) {
  RunProperties p;
  p.font_size_pt = 10.5;
  p.spacing_pt = -0.5;
  p.baseline_pct = 30;
  // Set to false rather than left unset, so b="0" has to be written; this lets a run switch off
  // bold it would otherwise inherit.
  p.bold = false;
  p.italic = true;
  p.underline = "sng";
  p.caps = TextCaps::Small;
  p.language = "en-GB";
  p.color = drawingml::ColorValue{};
  // The model's name for this theme colour differs from the one in the file, where it is written
  // as tx1.
  p.color->theme_color = "text1";
  p.font_family = "Georgia";
  // The second run is only a newline, so its properties go into an a:rPr inside a:br instead of
  // being lost with the missing text.
  ParagraphUpdate update = changed({run("x", p), run("\n", p)});
  update.source_index.reset();
  EXPECT_EQ(rewrite(update, ""),
            "<a:p><a:r><a:rPr b=\"0\" baseline=\"30000\" cap=\"small\" i=\"1\" lang=\"en-GB\" spc=\"-50\" sz=\"1050\" "
            "u=\"sng\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"Georgia\"/></a:rPr>"
            "<a:t>x</a:t></a:r><a:br><a:rPr b=\"0\" baseline=\"30000\" cap=\"small\" i=\"1\" lang=\"en-GB\" "
            "spc=\"-50\" sz=\"1050\" u=\"sng\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill><a:latin "
            "typeface=\"Georgia\"/></a:rPr></a:br></a:p>");
}

// Covers a:pPr alone; the runs are empty throughout. A new paragraph with nothing set gets no
// a:pPr at all.
TEST(ParagraphWriter, ParagraphPropertiesFollowTheModel) {
  struct Case {
    const char* label;
    std::optional<std::string> alignment;
    // Level 0 is written by leaving lvl out, so going back to 0 removes lvl="1" and keeps marL
    // beside it.
    uint32_t level;
    // No value and BulletNone differ. No value removes a:buChar and a:buNone but keeps the bullet
    // colour and font; BulletNone writes an explicit a:buNone.
    std::optional<Bullet> bullet;
    std::string source;
    std::string expected;
  };
  // The schema fixes the order of children, so a:buChar has to go in before a:tabLst and a:defRPr,
  // and a new a:pPr before a:endParaRPr. For numbering that starts at 1, the last field decides
  // whether startAt="1" is written.
  const Case cases[] = {
      {"new, nothing set", std::nullopt, 0, std::nullopt, "", "<a:p/>"},
      {"new, level 2", std::nullopt, 2, std::nullopt, "", "<a:p><a:pPr lvl=\"2\"/></a:p>"},
      {"level back to 0", std::nullopt, 0, std::nullopt, "<a:p><a:pPr lvl=\"1\" marL=\"5\"/></a:p>",
       "<a:p><a:pPr marL=\"5\"/></a:p>"},
      {"bullet gone", std::nullopt, 0, std::nullopt,
       "<a:p><a:pPr><a:buClr/><a:buFont/><a:buChar char=\"x\"/><a:buNone/></a:pPr></a:p>",
       "<a:p><a:pPr><a:buClr/><a:buFont/></a:pPr></a:p>"},
      {"character bullet before tabs", "ctr", 0, Bullet{BulletCharacter{"-"}},
       "<a:p><a:pPr><a:buAutoNum type=\"arabicPeriod\"/><a:tabLst/><a:defRPr/></a:pPr></a:p>",
       "<a:p><a:pPr algn=\"ctr\"><a:buChar char=\"-\"/><a:tabLst/><a:defRPr/></a:pPr></a:p>"},
      {"numbering from 1", std::nullopt, 0, Bullet{BulletAutoNumber{"romanUcPeriod", 1, false}}, "",
       "<a:p><a:pPr><a:buAutoNum type=\"romanUcPeriod\"/></a:pPr></a:p>"},
      {"numbering restarted at 1", std::nullopt, 0, Bullet{BulletAutoNumber{"arabicPeriod", 1, true}}, "",
       "<a:p><a:pPr><a:buAutoNum startAt=\"1\" type=\"arabicPeriod\"/></a:pPr></a:p>"},
      {"no bullet", std::nullopt, 0, Bullet{BulletNone{}}, "<a:p><a:endParaRPr/></a:p>",
       "<a:p><a:pPr><a:buNone/></a:pPr><a:endParaRPr/></a:p>"},
  };
  for (const Case& c : cases) {
    ParagraphUpdate update = changed({});
    // Without this flag the alignment, level and bullet set below would be ignored, as the check
    // after the loop shows.
    update.properties_changed = true;
    if (c.source.empty()) update.source_index.reset();
    update.alignment = c.alignment;
    update.level = c.level;
    update.bullet = c.bullet;
    EXPECT_EQ(rewrite(update, c.source), c.expected) << c.label;
  }
  // Holds level 3 but does not set properties_changed, so the source's lvl="1" stays.
  ParagraphUpdate untouched = changed({});
  untouched.level = 3;
  EXPECT_EQ(rewrite(untouched, "<a:p><a:pPr lvl=\"1\"/></a:p>"), "<a:p><a:pPr lvl=\"1\"/></a:p>");
}

// Lengths are bytes, but an operation never splits a UTF-8 character in these cases, and a
// replacement lists its deletion before its insertion.
TEST(TextDiff, KeepsWhatBothShareAndBoundsTheTable) {
  EXPECT_EQ(diff_text("Hello", "XHello"), (std::vector<DiffOp>{{DiffKind::Insert, 1}, {DiffKind::Keep, 5}}));
  EXPECT_EQ(diff_text("abc", "axc"),
            (std::vector<DiffOp>{{DiffKind::Keep, 1}, {DiffKind::Delete, 1}, {DiffKind::Insert, 1}, {DiffKind::Keep, 1}}));
  // The two accented letters share their first byte, C3. A plain byte diff would keep it and cut
  // the character in half; here both bytes are deleted and two inserted, then "t" and the last
  // letter are kept as 3 bytes.
  EXPECT_EQ(diff_text("\xC3\xA9t\xC3\xA9", "\xC3\xA8t\xC3\xA9"),
            (std::vector<DiffOp>{{DiffKind::Delete, 2}, {DiffKind::Insert, 2}, {DiffKind::Keep, 3}}));
  // No common prefix or suffix; the middle shares its run of c.
  auto text = [](char first, size_t middle, char last) { return first + std::string(middle, 'c') + last; };
  // The first and last letters differ, so trimming common ends cannot shrink the problem. 16 times
  // 65536 is 1048576 cells, still within the bound, and the shared c's are found.
  const auto at_bound = diff_text(text('a', 14, 'b'), text('b', 65534, 'a'));  // 16 x 65536
  EXPECT_NE(std::find_if(at_bound.begin(), at_bound.end(), [](const DiffOp& op) { return op.kind == DiffKind::Keep; }),
            at_bound.end());
  // 17 times 61681 is 1048577, one cell over the bound. The diff then gives up on matching and
  // replaces the whole text, though the c's are still shared.
  EXPECT_EQ(diff_text(text('a', 15, 'b'), text('b', 61679, 'a')),  // 17 x 61681
            (std::vector<DiffOp>{{DiffKind::Delete, 17}, {DiffKind::Insert, 61681}}));
}

}  // namespace
}  // namespace vmq::pptx::write
