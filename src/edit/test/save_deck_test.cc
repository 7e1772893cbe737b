#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "edit/save/pending_source.h"
#include "edit/save/save_deck.h"
#include "edit/session/remote_update.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/stories/story_reader.h"
#include "edit/test/save_test_support.h"

namespace vmq::edit {
namespace {

using pptx::testing::DeckBuilder;
using pptx::testing::package_entry;
using pptx::testing::package_entry_names;
using pptx::testing::text_shape;

std::vector<uint8_t> three_slide_deck() {
  DeckBuilder deck;
  deck.slide(1, 256, text_shape(2, "Title", "one"));
  deck.slide(2, 257, text_shape(2, "Title", "two"));
  deck.slide(3, 258, text_shape(2, "Title", "three"));
  return deck.build();
}

std::vector<uint8_t> saved(const EditSession& session) {
  auto out = save_deck(session);
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : fmt_edit_error(out.error()));
  return out.ok() ? std::move(*out) : std::vector<uint8_t>{};
}

std::string refusal(const EditSession& session) {
  auto out = save_deck(session);
  return out.ok() ? "<saved>" : fmt_edit_error(out.error());
}

std::vector<std::string> slide_parts(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> paths;
  for (const auto& slide : testing::load_deck(bytes).slides) paths.push_back(slide.part_path);
  return paths;
}

TEST(SaveDeck, AnUnchangedDeckIsItsSourcePartsAgain) {
  const std::vector<uint8_t> source = three_slide_deck();
  SessionPtr session = testing::open_deck(source);
  const std::vector<uint8_t> before_document = saved(*session);
  EXPECT_FALSE(session->has_document());
  session->doc();  // the document as opening builds it
  const uint64_t version = session->version();
  EXPECT_EQ(saved(*session), before_document);
  EXPECT_EQ(session->version(), version);
  EXPECT_EQ(package_entry_names(before_document), package_entry_names(source));
  for (const std::string& name : package_entry_names(source)) {
    EXPECT_EQ(package_entry(before_document, name), package_entry(source, name)) << name;
  }
}

TEST(SaveDeck, SlideEditsReachThePackage) {
  const std::vector<uint8_t> source = three_slide_deck();
  SessionPtr session = testing::open_deck(source);
  testing::move_slide_row(session->doc(), 2, 0);
  EXPECT_EQ(slide_parts(saved(*session)),
            (std::vector<std::string>{"ppt/slides/slide3.xml", "ppt/slides/slide1.xml", "ppt/slides/slide2.xml"}));
  testing::delete_slide_row(session->doc(), 2);
  EXPECT_EQ(slide_parts(saved(*session)), (std::vector<std::string>{"ppt/slides/slide3.xml", "ppt/slides/slide1.xml"}));
  testing::insert_slide_row(session->doc(), 1, "slide:1:1", "Slide 3");
  const std::vector<uint8_t> out = saved(*session);
  EXPECT_EQ(slide_parts(out), (std::vector<std::string>{"ppt/slides/slide3.xml", "ppt/slides/slide4.xml",
                                                        "ppt/slides/slide1.xml"}));
  // The reopened deck reads as the edited one, slide ids aside.
  auto reopened = snapshot_of_package(testing::load_deck(out));
  auto edited = snapshot_deck(*session);
  ASSERT_TRUE(reopened.ok() && edited.ok());
  ASSERT_EQ(reopened->slides.size(), edited->slides.size());
  for (size_t i = 0; i < edited->slides.size(); ++i) {
    EXPECT_EQ(reopened->slides[i].name, edited->slides[i].name);
    EXPECT_EQ(reopened->slides[i].notes, edited->slides[i].notes);
    EXPECT_EQ(reopened->slides[i].shapes.size(), edited->slides[i].shapes.size());
  }
}

TEST(SaveDeck, ASessionWithoutSourceBytesCannotSave) {
  pptx::PptxPackage package = testing::load_deck(three_slide_deck());
  package.source_parts.clear();
  auto session = open_session(std::move(package), 1);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(refusal(**session),
            "could not write PPTX: this session carries no source file bytes; open it from the file, or from the "
            "update plus the source file, to save");
}

TEST(SaveDeck, SlideSizesBeyondTheDocumentRangeAreInvalid) {
  pptx::PptxPackage package = testing::load_deck(three_slide_deck());
  auto current = snapshot_of_package(package);
  ASSERT_TRUE(current.ok());
  package.presentation.width_emu = 2000000000000000;
  auto out = save_snapshot(*current, package);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(fmt_edit_error(out.error()), "invalid deck state: invalid integer widthEmu");
}

TEST(SaveDeck, AMovedShapeReachesTheSavedSlide) {
  SessionPtr session = testing::open_deck(three_slide_deck());
  {
    auto txn = session->doc().transact();
    auto row = *shape_row(session->doc(), "slide:0:256:shape:0");
    row.set(*txn, "x", crdt::Any::number(12700));
  }
  auto out = save_deck(*session);
  ASSERT_TRUE(out.ok()) << fmt_edit_error(out.error());
  const pptx::PptxPackage saved = testing::load_deck(*out);
  EXPECT_EQ(saved.slides[0].shapes[0].header().transform.x, 12700);
}

TEST(SaveDeck, ARenameHideAndTurnFromARowReachTheSavedSlide) {
  SessionPtr session = testing::open_deck(three_slide_deck());
  {
    auto txn = session->doc().transact();
    auto row = *shape_row(session->doc(), "slide:0:256:shape:0");
    row.set(*txn, "name", crdt::Any::string("Renamed"));
    row.set(*txn, "hidden", crdt::Any::boolean(true));
    row.set(*txn, "rotationDeg", crdt::Any::number(30));
    row.set(*txn, "flipH", crdt::Any::boolean(true));
  }
  auto out = save_deck(*session);
  ASSERT_TRUE(out.ok()) << fmt_edit_error(out.error());
  const pptx::PptxPackage saved = testing::load_deck(*out);
  const pptx::ShapeHeader& header = saved.slides[0].shapes[0].header();
  EXPECT_EQ(header.name, "Renamed");
  EXPECT_TRUE(header.hidden);
  EXPECT_EQ(header.transform.rotation_deg, 30);
  EXPECT_TRUE(header.transform.flip_h);
}

// A second replica of the same bytes, whose changes reach `mine` as updates.
class PendingSource : public ::testing::Test {
 protected:
  const std::vector<uint8_t> source = three_slide_deck();
  SessionPtr mine = testing::open_deck(source, 1);
  SessionPtr peer = testing::open_deck(source, 42);

  // The peer types one character into the first slide's title; its id.
  std::pair<uint64_t, uint64_t> peer_types(bool then_delete = false) {
    const uint64_t clock = peer->doc().state_vector().count(42) ? peer->doc().state_vector().at(42) : 0;
    {
      auto txn = peer->doc().transact();
      auto story = *story_text(peer->doc(), "story:slide:0:256:shape:0:0");
      story.insert(*txn, 0, "X");
      if (then_delete) story.remove_range(*txn, 0, 1);
    }
    return {42, clock};
  }
  void peer_sets(std::string_view key, crdt::Any value) {
    {
      auto txn = peer->doc().transact();
      peer->doc().get_or_create_map(kMetaRoot).set(*txn, key, std::move(value));
    }
    sync();
  }
  void sync() {
    auto merged = apply_remote_update(*mine, *cached_full_update(*peer));
    ASSERT_TRUE(merged.ok()) << fmt_edit_error(merged.error());
  }
  static std::string ids(std::initializer_list<std::pair<uint64_t, uint64_t>> list) {
    std::string text = "{\"s\":[";
    bool first = true;
    for (const auto& [client, clock] : list) {
      text += (first ? "[" : ",[") + std::to_string(client) + "," + std::to_string(clock) + "]";
      first = false;
    }
    return text + "]}";
  }
};

TEST_F(PendingSource, APresentCharacterOfAPeerRefusesTheSave) {
  const auto typed = peer_types();
  peer_sets("baselinesPendingSource", crdt::Any::string(ids({typed})));
  EXPECT_TRUE(is_character_present(mine->doc(), typed.first, typed.second));
  EXPECT_EQ(refusal(*mine),
            "could not write PPTX: run baseline could not be recovered from the source file for some restored text, "
            "and saving now would drop it");
  peer_sets("spacingPendingSource", crdt::Any::string(ids({typed})));
  EXPECT_NE(refusal(*mine).find("run baseline could not"), std::string::npos);
  peer_sets("baselinesPendingSource", crdt::Any::string("{}"));
  EXPECT_NE(refusal(*mine).find("run spacing could not"), std::string::npos);
}

TEST_F(PendingSource, ValuesThatNameNothingPresentDoNotBlock) {
  const auto deleted = peer_types(true);
  EXPECT_FALSE(is_character_present(peer->doc(), deleted.first, deleted.second));
  const std::string values[] = {"{}", "not json", "[]", ids({deleted}), ids({{42, 4294967296}}), ids({{7, 0}}),
                                ids({{kBootstrapClientId, 0}}), ids(std::initializer_list<std::pair<uint64_t, uint64_t>>{}) + " x"};
  for (const std::string& value : values) {
    peer_sets("baselinesPendingSource", crdt::Any::string(value));
    // The peer's typing and deleting left the title as it was: nothing to plan.
    EXPECT_EQ(refusal(*mine), "<saved>") << value;
  }
  peer_sets("baselinesPendingSource", crdt::Any::number(5));
  EXPECT_EQ(refusal(*mine), "<saved>");
}

TEST(PendingSourceCheck, OwnAndBootstrapTextNeverCounts) {
  crdt::Doc doc(9);
  {
    auto txn = doc.transact();
    doc.get_or_create_text("t").insert(*txn, 0, "ab");
    doc.get_or_create_map(kMetaRoot).set(*txn, "baselinesPendingSource", crdt::Any::string("{\"k\":[[9,1]]}"));
  }
  EXPECT_TRUE(is_character_present(doc, 9, 1));
  EXPECT_FALSE(is_character_present(doc, 9, 2));
  EXPECT_FALSE(is_character_present(doc, 8, 0));
  EXPECT_FALSE(check_pending_source(doc, 9));
  auto blocked = check_pending_source(doc, 1);
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->kind, EditErrorKind::Write);
  {
    auto txn = doc.transact();
    doc.get_or_create_text("t").remove_range(*txn, 1, 1);
  }
  EXPECT_FALSE(is_character_present(doc, 9, 1));
  EXPECT_FALSE(check_pending_source(doc, 1));
}

}  // namespace
}  // namespace vmq::edit
