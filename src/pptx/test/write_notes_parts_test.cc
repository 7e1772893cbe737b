/*
 * Saves speaker notes into three-slide decks and checks which notes part receives the text. Each
 * plan keeps the slides as they are and adds entries made of a slide path and its text, so
 * differences in the output come from the notes alone. The outcome depends on the slide's existing
 * notes relationship: none leads to a new part, one of its own to a rewrite, a shared one to a
 * separate part and a wrong target to an error. Some results are also loaded again, to show that
 * the text survives the round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "pptx/load/package_loader.h"
#include "pptx/testing/deck_builder.h"
#include "pptx/write/save_package.h"

namespace vmq::pptx::write {
namespace {

using testing::DeckBuilder;
using testing::package_entry;
using testing::package_entry_names;
using testing::text_shape;

// Throws through std::get if the package does not load, which ends the test at that point.
PptxPackage load(const std::vector<uint8_t>& bytes) {
  return std::get<PptxPackage>(load::parse_package(bytes, ParseLimits{}));
}

// Every slide of the presentation is listed as kept, in presentation order, so the plan neither
// drops nor reorders any.
SavePlan notes_plan(const PptxPackage& package, std::vector<NotesEntry> entries) {
  SavePlan plan;
  for (const SlideReference& reference : package.presentation.slides) plan.slides.emplace_back(KeepSlide{reference.part_path});
  plan.notes = std::move(entries);
  return plan;
}

// Gives an empty string on success. On failure "out" keeps whatever an earlier call put there, so
// check the result before reading it.
std::string saved_or_error(const PptxPackage& package, const SavePlan& plan, std::vector<uint8_t>& out) {
  auto written = save_package(package, plan);
  if (auto* error = std::get_if<opc::PackageError>(&written)) return error->display();
  out = std::get<std::vector<uint8_t>>(std::move(written));
  return "";
}

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Slides 1 to 3; `extra` gives slide 1 more relationships.
DeckBuilder three_slides(std::vector<testing::PartRelationship> first_extra = {},
                         std::vector<testing::PartRelationship> second_extra = {}) {
  DeckBuilder deck;
  deck.slide(1, 256, text_shape(2, "Title", "t"), std::move(first_extra));
  deck.slide(2, 257, text_shape(2, "Title", "t"), std::move(second_extra));
  deck.slide(3, 258, text_shape(2, "Title", "t"));
  return deck;
}

TEST(NotesParts, ASlideWhoseNumberIsTakenGetsTheNextNotesSlide) {
  // Slide 2's notes slide carries the number 3.
  DeckBuilder deck = three_slides({}, {{"rIdN", "notesSlide", "../notesSlides/notesSlide3.xml"}});
  deck.notes(1, "one");
  // Slide 2 gets a copy of slide 1's notes, which is why it reads "one" after reopening. The copy
  // occupies number 3, the one slide 3 would otherwise take.
  deck.part("ppt/notesSlides/notesSlide3.xml", *deck.find("ppt/notesSlides/notesSlide1.xml"),
            "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml");
  const PptxPackage package = load(deck.build());
  std::vector<uint8_t> out;
  ASSERT_EQ(saved_or_error(package, notes_plan(package, {{std::string("ppt/slides/slide3.xml"), "a\nb\n"}}), out), "");
  // The number starts at the slide's own and moves up to a free one: 3 is taken, so 4 is used,
  // although 2 is free.
  const std::string notes = *package_entry(out, "ppt/notesSlides/notesSlide4.xml");
  // Each newline starts a paragraph, so "a\nb\n" gives "a", "b" and an empty third one. The space
  // in the search text keeps other tags beginning with "a:p" out of the count.
  EXPECT_EQ(count(notes, "<a:p "), 3u);
  EXPECT_NE(notes.find("<p:cNvPr id=\"2\" name=\"Notes Placeholder\"/>"), std::string::npos);
  EXPECT_NE(notes.find("<a:off x=\"685800\" y=\"4351338\"/><a:ext cx=\"5486400\" cy=\"3200400\"/>"), std::string::npos);
  EXPECT_NE(package_entry(out, "[Content_Types].xml")->find("<Override ContentType=\"application/vnd.openxmlformats-"
                                                            "officedocument.presentationml.notesSlide+xml\" "
                                                            "PartName=\"/ppt/notesSlides/notesSlide4.xml\"/>"),
            std::string::npos);
  // The links run both ways: the notes slide points to its slide and to the notes master, and the
  // slide points back to the notes.
  const std::string own = *package_entry(out, "ppt/notesSlides/_rels/notesSlide4.xml.rels");
  EXPECT_NE(own.find("Target=\"../slides/slide3.xml\""), std::string::npos);
  EXPECT_NE(own.find("Target=\"../notesMasters/notesMaster1.xml\""), std::string::npos);
  EXPECT_NE(package_entry(out, "ppt/slides/_rels/slide3.xml.rels")->find("../notesSlides/notesSlide4.xml"),
            std::string::npos);
  // The trailing newline comes back because the empty last paragraph was written.
  EXPECT_EQ(load(out).slides[2].notes, "a\nb\n");
  EXPECT_EQ(load(out).slides[1].notes, "one");
}

TEST(NotesParts, AnExistingNotesSlideGetsItsBodyRewritten) {
  DeckBuilder deck = three_slides();
  deck.notes(2, "old");
  const PptxPackage package = load(deck.build());
  std::vector<uint8_t> out;
  // Empty text on an existing notes slide empties the body but keeps the part: one paragraph with
  // an empty run remains.
  ASSERT_EQ(saved_or_error(package, notes_plan(package, {{std::string("ppt/slides/slide2.xml"), ""}}), out), "");
  const std::string notes = *package_entry(out, "ppt/notesSlides/notesSlide2.xml");
  EXPECT_NE(notes.find("<p:txBody><a:bodyPr/><a:lstStyle/><a:p xmlns:a=\"http://schemas.openxmlformats.org/drawingml/"
                       "2006/main\"><a:r><a:t></a:t></a:r></a:p></p:txBody>"),
            std::string::npos)
      << notes;
  // Rewriting an existing part needs no new type entry, so the content types stay identical byte
  // for byte.
  EXPECT_EQ(package_entry(out, "[Content_Types].xml"), deck.find("[Content_Types].xml"));

  // Empty text for a slide without notes creates nothing, so the list of part names is the same as
  // before.
  ASSERT_EQ(saved_or_error(package, notes_plan(package, {{std::string("ppt/slides/slide1.xml"), ""}}), out), "");
  EXPECT_EQ(package_entry_names(out), package_entry_names(deck.build()));
}

TEST(NotesParts, ANotesSlideSharedWithAnotherSlideIsLeftToIt) {
  // Slides 1 and 2 point to the same notes part. Rewriting it for slide 1 would change slide 2's
  // notes too, so slide 1 gets a part of its own and the shared one must stay untouched.
  DeckBuilder deck = three_slides({{"rIdN", "notesSlide", "../notesSlides/notesSlide2.xml"}});
  deck.notes(2, "shared");
  const PptxPackage package = load(deck.build());
  std::vector<uint8_t> out;
  ASSERT_EQ(saved_or_error(package, notes_plan(package, {{std::string("ppt/slides/slide1.xml"), "mine"}}), out), "");
  EXPECT_EQ(package_entry(out, "ppt/notesSlides/notesSlide2.xml"), deck.find("ppt/notesSlides/notesSlide2.xml"));
  EXPECT_NE(package_entry(out, "ppt/slides/_rels/slide1.xml.rels")->find("../notesSlides/notesSlide1.xml"),
            std::string::npos);
  const PptxPackage reopened = load(out);
  EXPECT_EQ(reopened.slides[0].notes, "mine");
  EXPECT_EQ(reopened.slides[1].notes, "shared");
}

TEST(NotesParts, ANotesRelationshipToTheWrongKindOfPartFailsTheSave) {
  // The relationship type says notes, but the target is the presentation part. The save has to
  // stop here, since writing notes to that target would replace the presentation.
  DeckBuilder deck = three_slides({{"rIdN", "notesSlide", "../presentation.xml"}});
  const PptxPackage package = load(deck.build());
  std::vector<uint8_t> out;
  EXPECT_EQ(saved_or_error(package, notes_plan(package, {{std::string("ppt/slides/slide1.xml"), "x"}}), out),
            "could not write ppt/slides/slide1.xml: notes slide relationship target ppt/presentation.xml is not a notes "
            "slide part");
}

}  // namespace
}  // namespace vmq::pptx::write
