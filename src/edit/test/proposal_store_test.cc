// The proposal store over snapshots made by hand: change keys and their
// order, shape texts, staleness (floats by bit pattern), the staging
// checks and bounds, the preview cache and its eviction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "edit/proposals/proposal_changes.h"
#include "edit/proposals/proposal_report_json.h"
#include "edit/proposals/proposal_store.h"
#include "edit/requests/proposal_json.h"
#include "edit/snapshot/same_records.h"

namespace vmq::edit {
namespace {

namespace pe = proposal_edits;

// Builds a story from plain texts, one paragraph with a single unstyled run for each. Paragraph
// ids are made from the story id and index, so t1 gets t1:0 and t1:1.
StoryView story(std::string id, std::vector<std::string> paragraphs) {
  StoryView view;
  view.id = std::move(id);
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    pptx::ParagraphView paragraph;
    paragraph.id = view.id + ":" + std::to_string(i);
    paragraph.runs.push_back({paragraphs[i], {}});
    // Each paragraph counts one position more than its text, so "ab" and "cd" give 3 + 3 = 6. The
    // size is in bytes, which suits these ASCII texts only.
    view.length += static_cast<uint32_t>(paragraphs[i].size()) + 1;
    view.paragraphs.push_back(std::move(paragraph));
  }
  return view;
}

// Fields not set here keep their defaults. Tests rely on this: they move a shape by setting x and
// y, and the 100 by 50 size is repeated in the rectangles they stage.
ShapeRecord shape(std::string id, std::vector<StoryView> stories = {}, std::vector<ShapeRecord> children = {}) {
  ShapeRecord record;
  record.id = std::move(id);
  record.name = "Shape " + record.id;
  record.geometry = "rect";
  record.width = 100;
  record.height = 50;
  record.textStories = std::move(stories);
  record.children = std::move(children);
  return record;
}

// s1: box h1 (story t1 "ab" / "cd", story t2 "ef" / "gh"), group g1 with
// member h3 (story t3 "inner"); s2: notes "old" and no shapes.
DeckSnapshot deck() {
  // Returns a fresh value on each call, so a test can change its deck without touching another's.
  // The ids and texts are spelled out in expected strings throughout this file, so changing them
  // here breaks those.
  DeckSnapshot d;
  d.widthEmu = 9144000;
  d.heightEmu = 6858000;
  SlideRecord s1;
  s1.id = "s1";
  s1.shapes.push_back(shape("h1", {story("t1", {"ab", "cd"}), story("t2", {"ef", "gh"})}));
  s1.shapes.push_back(shape("g1", {}, {shape("h3", {story("t3", {"inner"})})}));
  SlideRecord s2;
  s2.id = "s2";
  s2.notes = "old";
  d.slides = {s1, s2};
  return d;
}

// Leaves the style unset, as these tests look at targets and texts and not at the look of new
// text.
pe::ReplaceText replace(std::string story_id, uint32_t start, uint32_t end, std::string text) {
  return pe::ReplaceText{std::move(story_id), start, end, std::move(text), std::nullopt};
}

// A notes change has no shape and shows as "-". A space follows each key, the last one included,
// hence the trailing space in expected strings.
std::string keys_text(const std::vector<ChangeKey>& keys) {
  std::string out;
  for (const ChangeKey& key : keys) out += key.slideId + "/" + key.shapeId.value_or("-") + " ";
  return out;
}

// Five edits come down to four keys, because stories t1 and t2 both lie in h1. The edits are given
// out of order, so the result also shows that the keys are sorted and do not follow the request.
TEST(ProposalChanges, KeysAreSortedAndDistinct) {
  const DeckSnapshot d = deck();
  pe::FormatText bold{"t1", 0, 1, {}};
  bold.patch.bold = true;
  std::vector<ProposalEdit> edits = {pe::SetSlideNotes{"s2", "n"}, bold, replace("t2", 0, 1, "x"),
                                     pe::SetShapeRect{"s1", "h3", {1, 2, 3, 4}}, pe::SetSlideNotes{"s1", "n"}};
  auto keys = proposal_change_keys(edits, d.slides);
  ASSERT_TRUE(keys.ok());
  // One change for both stories of h1; s1's notes before its shapes; s2 last.
  EXPECT_EQ(keys_text(*keys), "s1/- s1/h1 s1/h3 s2/- ");
}

// Plain string comparison puts "S" before "s1", since capitals have lower byte values, and "s1"
// before "s10", since a prefix comes first. Within a slide the empty shape id sorts before a set
// one, which places notes ahead of shapes.
TEST(ProposalChanges, KeyOrderIsByteOrder) {
  std::vector<ChangeKey> keys = {{"s10", std::nullopt}, {"s1", "b"}, {"s1", "ab"}, {"s1", std::nullopt}, {"S", "z"}};
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys_text(keys), "S/z s1/- s1/ab s1/b s10/- ");
}

// The third row names h1, which exists, but on s1 and not on s2: a shape is looked up on the slide
// the edit names.
TEST(ProposalChanges, UnresolvedTargetsFail) {
  const DeckSnapshot d = deck();
  struct Row {
    ProposalEdit edit;
    EditErrorKind kind;
    std::string text;
  };
  const std::vector<Row> rows = {
      {replace("nope", 0, 0, ""), EditErrorKind::StoryNotFound, "story nope was not found"},
      {pe::SetSlideNotes{"s9", ""}, EditErrorKind::SlideNotFound, "slide s9 was not found"},
      {pe::SetShapeFill{"s2", "h1", std::nullopt}, EditErrorKind::ShapeNotFound, "shape h1 was not found"},
  };
  for (const Row& row : rows) {
    // A good edit goes first, so the row shows that one unresolved target fails the whole list and
    // no partial keys come back.
    auto keys = proposal_change_keys({pe::SetSlideNotes{"s1", ""}, row.edit}, d.slides);
    ASSERT_FALSE(keys.ok());
    EXPECT_EQ(keys.error().kind, row.kind);
    EXPECT_EQ(fmt_edit_error(keys.error()), row.text);
  }
}

TEST(ProposalChanges, ShapeTextJoinsParagraphsAndStories) {
  // A single newline separates paragraphs and stories alike and none is added at the end, so the
  // text does not tell where t1 stops and t2 starts.
  EXPECT_EQ(shape_text(deck().slides[0].shapes[0]), "ab\ncd\nef\ngh");
  EXPECT_EQ(shape_text(shape("empty")), "");
}

TEST(ProposalChanges, BeforeAndAfter) {
  const DeckSnapshot before = deck();
  DeckSnapshot after = before;
  // Write access goes through edit(i). The copy must be independent of the original, because the
  // before side has to keep its old values for a difference to show. The styled run sits in a
  // group member, so the lookup has to go down into children.
  after.slides.edit(0).shapes[1].children[0].textStories[0].paragraphs[0].runs[0].style.bold = true;
  after.slides.edit(1).notes = "new";
  // The keys are passed by hand, in sorted order, and the changes come back in that same order,
  // which the indexing below relies on.
  auto changes = proposal_changes({{"s1", "h3"}, {"s2", std::nullopt}}, before.slides, after.slides);
  ASSERT_TRUE(changes.ok());
  ASSERT_EQ(changes->size(), 2u);
  const ProposalChange& format = (*changes)[0];
  // Formatting alone: the texts agree, the records do not.
  EXPECT_EQ(format.oldText, "inner");
  EXPECT_EQ(format.newText, "inner");
  // Comparing the texts alone would miss this change, so a change carries the full shape records
  // beside its texts.
  EXPECT_FALSE(same_shape_record(*format.before, *format.after));
  const ProposalChange& notes = (*changes)[1];
  // A notes change has no shape, so both records and the shape id are empty and the two texts hold
  // the whole change.
  EXPECT_FALSE(notes.before || notes.after || notes.shapeId);
  EXPECT_EQ(notes.oldText + ">" + notes.newText, "old>new");
  std::string json;
  write_proposal_change_json(notes, json);
  EXPECT_EQ(json, R"({"slideId":"s2","shapeId":null,"before":null,"after":null,"oldText":"old","newText":"new"})");
}

// Staleness asks whether the live target still equals the recorded before side. The after side
// plays no part here, so the same deck serves for both.
TEST(ProposalChanges, Staleness) {
  const DeckSnapshot staged = deck();
  auto changes = proposal_changes({{"s1", "h1"}, {"s1", "h3"}, {"s2", std::nullopt}}, staged.slides, staged.slides);
  ASSERT_TRUE(changes.ok());
  auto stale = [&](const DeckSnapshot& live) { return stale_targets(live.slides, *changes); };
  using Targets = std::vector<std::string>;

  EXPECT_EQ(stale(staged), Targets{});
  DeckSnapshot moved = staged;
  moved.slides.edit(0).shapes[0].x = 5;
  EXPECT_EQ(stale(moved), Targets{"h1"});
  // The comparison is by value and not by whether an edit took place, so undoing a move makes the
  // proposal current again.
  moved.slides.edit(0).shapes[0].x = 0;  // back exactly where it was
  EXPECT_EQ(stale(moved), Targets{});

  DeckSnapshot retexted = staged;
  // The change was recorded for the member h3, so the member's own id is reported and not that of
  // its group g1.
  retexted.slides.edit(0).shapes[1].children[0].textStories[0].paragraphs[0].runs[0].text = "outer";
  EXPECT_EQ(stale(retexted), Targets{"h3"});

  DeckSnapshot other_notes = staged;
  // The notes of s1 are not among the recorded targets, and h1 and h3 on the same slide are
  // unaffected by them. Only the notes of s2 were recorded.
  other_notes.slides.edit(0).notes = "elsewhere";
  EXPECT_EQ(stale(other_notes), Targets{});

  DeckSnapshot no_s2 = staged;
  // A target that no longer exists counts as stale and is not an error. With no shape to name, the
  // notes change reports its slide id.
  no_s2.slides.pop_back();
  EXPECT_EQ(stale(no_s2), Targets{"s2"});

  DeckSnapshot no_member = staged;
  no_member.slides.edit(0).shapes[1].children.clear();
  EXPECT_EQ(stale(no_member), Targets{"h3"});
}

// A record holding a NaN is the same as itself, so a target read twice
// from an unchanged deck never turns stale.
TEST(ProposalChanges, NanComparesByBits) {
  // One NaN sits directly in h1 and one deep in g1, in the run style of its member. Both shapes
  // are recorded below, so the bitwise comparison must reach children, stories and runs too.
  DeckSnapshot staged = deck();
  staged.slides.edit(0).shapes[0].rotationDeg = std::numeric_limits<double>::quiet_NaN();
  staged.slides.edit(0).shapes[1].children[0].textStories[0].paragraphs[0].runs[0].style.font_size_pt = std::nan("");
  // Ordinary floating-point equality makes NaN differ from itself, so the default comparison
  // cannot be used to detect staleness.
  EXPECT_FALSE(staged == staged);
  EXPECT_TRUE(same_snapshot(staged, staged));
  auto changes = proposal_changes({{"s1", "h1"}, {"s1", "g1"}}, staged.slides, staged.slides);
  ASSERT_TRUE(changes.ok());
  const DeckSnapshot again = staged;
  EXPECT_EQ(stale_targets(again.slides, *changes), std::vector<std::string>{});
  DeckSnapshot signed_zero = staged;
  // The reverse case: -0.0 equals 0.0 under ==, but the sign bit differs, so comparing bits
  // reports a change.
  signed_zero.slides.edit(0).shapes[1].rotationDeg = -0.0;
  EXPECT_FALSE(same_snapshot(staged, signed_zero));
}

// What force cannot override: a text edit's story whose paragraphs read
// otherwise than staged. Formatting, moves and other stories do not count.
TEST(ProposalChanges, MovedTextTargets) {
  // The replacement is in t2, the second story of h1, while h3 only gets a rectangle. The tests
  // below rest on this split between text targets and others.
  const DeckSnapshot staged = deck();
  const std::vector<ProposalEdit> edits = {replace("t2", 0, 1, "x"), pe::SetShapeRect{"s1", "h3", {1, 2, 3, 4}}};
  auto changes = proposal_changes({{"s1", "h1"}, {"s1", "h3"}}, staged.slides, staged.slides);
  ASSERT_TRUE(changes.ok());
  auto moved = [&](const DeckSnapshot& live) { return moved_text_targets(live.slides, edits, *changes); };
  using Targets = std::vector<std::string>;
  EXPECT_EQ(moved(staged), Targets{});
  DeckSnapshot restyled = staged;
  // Four differences at once, none of which counts: a style in the edited story, a move of its
  // shape, new text in the neighbouring story t1, and new text in h3, whose only edit is a
  // rectangle.
  restyled.slides.edit(0).shapes[0].textStories[1].paragraphs[0].runs[0].style.bold = true;
  restyled.slides.edit(0).shapes[0].x = 7;
  restyled.slides.edit(0).shapes[0].textStories[0].paragraphs[0].runs[0].text = "other story";
  restyled.slides.edit(0).shapes[1].children[0].textStories[0].paragraphs[0].runs[0].text = "not edited as text";
  EXPECT_EQ(moved(restyled), Targets{});
  DeckSnapshot retexted = staged;
  // The edit covers positions 0 to 1 in the first paragraph and the difference is in the second.
  // The whole story is compared, and one letter's case is enough. The id reported is that of the
  // shape, not of the story.
  retexted.slides.edit(0).shapes[0].textStories[1].paragraphs[1].runs[0].text = "gH";
  EXPECT_EQ(moved(retexted), Targets{"h1"});
  DeckSnapshot joined = staged;
  // Losing a paragraph, or below the story itself, also counts as moved text, since the staged
  // positions no longer refer to what was staged.
  joined.slides.edit(0).shapes[0].textStories[1].paragraphs.pop_back();
  EXPECT_EQ(moved(joined), Targets{"h1"});
  DeckSnapshot gone = staged;
  gone.slides.edit(0).shapes[0].textStories.pop_back();
  EXPECT_EQ(moved(gone), Targets{"h1"});
}

ProposalRequest request(std::vector<ProposalEdit> edits, std::string agent = "a1") {
  return ProposalRequest{std::move(agent), std::nullopt, std::move(edits)};
}

// The visitor needs an overload for each alternative, so adding a kind of error without extending
// it stops the build. A stale error is shown only by its number of targets.
std::string error_text(const ProposalError& error) {
  struct Visitor {
    std::string operator()(const EditError& e) { return fmt_edit_error(e); }
    std::string operator()(const ProposalNotFound& e) { return "no proposal " + e.id; }
    std::string operator()(const ProposalStale& e) { return "stale " + std::to_string(e.targets.size()); }
    std::string operator()(const ProposalInvalid& e) { return "invalid proposal: " + e.reason; }
  };
  return std::visit(Visitor{}, error);
}

TEST(ProposalStore, StagesANotesEdit) {
  ProposalStore store;
  DeckSnapshot live = deck();
  // Empties the notes so that the expected oldText is "".
  live.slides.edit(1).notes.clear();
  DeckSnapshot rehearsed = live;
  rehearsed.slides.edit(1).notes = "n";
  auto report = store.stage(request({pe::SetSlideNotes{"s2", "n"}}), live, rehearsed, 0);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(**report,
            R"({"id":"p1","agentId":"a1","note":null,"edits":[{"type":"setSlideNotes","slideId":"s2","text":"n"}],)"
            R"("changes":[{"slideId":"s2","shapeId":null,"before":null,"after":null,"oldText":"","newText":"n"}],)"
            R"("staleTargets":[]})");
  EXPECT_EQ(store.list_json(live), "[" + **report + "]");
  // Seen against a deck that already shows the edit, the proposal is stale, because the live notes
  // differ from the recorded before side. The report ends in `[]}`; dropping those three
  // characters leaves room for the new list of targets.
  EXPECT_EQ(store.list_json(rehearsed), "[" + (*report)->substr(0, (*report)->size() - 3) + R"(["s2"]}])");
  EXPECT_EQ(store.pending_json_bytes(), (*report)->size());
  // The preview is cached at the version it was staged at.
  EXPECT_EQ(*store.cached_preview("p1", 0), proposal_preview_json(*store.find("p1"), rehearsed));
  // A cached preview belongs to one deck version, so asking for another version finds nothing,
  // even though the proposal is still pending.
  EXPECT_FALSE(store.cached_preview("p1", 1));
  // Removing a proposal also gives back its report bytes and its cached preview, as the two zero
  // counts below show. Removing it a second time returns false and changes nothing.
  EXPECT_TRUE(store.remove("p1"));
  EXPECT_FALSE(store.remove("p1"));
  EXPECT_EQ(store.pending_json_bytes(), 0u);
  EXPECT_EQ(store.cached_preview_bytes(), 0u);
  EXPECT_EQ(store.list_json(live), "[]");
  auto next = store.stage(request({pe::SetSlideNotes{"s2", "n"}}), live, rehearsed, 0);
  // The first 11 characters reach just past the id. Ids are not reused, so the next proposal is p2
  // although p1 is gone.
  EXPECT_EQ((*next)->substr(0, 11), R"({"id":"p2",)");
  // Removed out of staging order, each proposal gives back its own bytes.
  auto last = store.stage(request({pe::SetSlideNotes{"s2", "n"}, pe::SetSlideNotes{"s2", "n"}}), live, rehearsed, 0);
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(store.pending_json_bytes(), (*next)->size() + (*last)->size());
  // The later report lists two edits and is longer, so subtracting the wrong proposal's size would
  // show in the count.
  EXPECT_TRUE(store.remove("p2"));
  EXPECT_EQ(store.pending_json_bytes(), (*last)->size());
  EXPECT_TRUE(store.remove("p3"));
  EXPECT_EQ(store.pending_json_bytes(), 0u);
}

TEST(ProposalStore, RequestChecks) {
  // The limits are, in order, the number of pending proposals, the bytes of their JSON reports and
  // the bytes of cached previews. The last two are set high so that only the count of 2 comes into
  // play.
  ProposalStore store(ProposalStore::Limits{2, 268'435'456, 268'435'456});
  const DeckSnapshot d = deck();
  const ProposalEdit notes = pe::SetSlideNotes{"s1", "n"};
  const std::string kSize = "invalid proposal: an agent and 1 to 256 edits are required";
  // An agent of nothing but white space counts as missing, and white space is meant in the Unicode
  // sense: the last two entries use U+3000, U+00A0 and U+2028 as UTF-8 bytes, which a check of
  // ASCII blanks would let through.
  for (const std::string agent : {"", "   ", "\t\n", "\xE3\x80\x80" /* U+3000 */, "\xC2\xA0 \xE2\x80\xA8"}) {
    EXPECT_EQ(error_text(store.stage(request({notes}, agent), d, d, 0).error()), kSize) << agent;
  }
  EXPECT_EQ(error_text(store.stage(request({}), d, d, 0).error()), kSize);
  // One edit over the limit. The line that stages 256 below shows the bound itself is allowed.
  EXPECT_EQ(error_text(store.stage(request(std::vector<ProposalEdit>(257, notes)), d, d, 0).error()), kSize);
  auto missing = store.stage(request({notes, replace("nope", 0, 0, "")}), d, d, 0);
  EXPECT_EQ(error_text(missing.error()), "story nope was not found");
  // Refused requests leave nothing behind, neither after a failed check nor after an unresolved
  // target.
  EXPECT_EQ(store.pending(), 0u);
  EXPECT_TRUE(store.stage(request(std::vector<ProposalEdit>(256, notes), " x "), d, d, 0).ok());
  // A letter outside ASCII is a real name, so the blank check must not reject it on its bytes.
  EXPECT_TRUE(store.stage(request({notes}, "\xC3\xA9"), d, d, 0).ok());
  EXPECT_EQ(error_text(store.stage(request({notes}), d, d, 0).error()),
            "invalid proposal: 2 proposals are already pending");
  // Removal frees a place at once, so the request refused just above now succeeds.
  EXPECT_TRUE(store.remove("p1"));
  // Ids follow the last one issued: refusals never raised the counter.
  EXPECT_EQ((*store.stage(request({notes}), d, d, 0))->substr(0, 11), R"({"id":"p3",)");
}

TEST(ProposalStore, PendingJsonIsBounded) {
  const DeckSnapshot d = deck();
  ProposalStore probe;
  // Measures one report instead of fixing its length in the test. The other proposals here have
  // one-letter notes and one-digit ids, so their reports are exactly as long.
  const std::string one = **probe.stage(request({pe::SetSlideNotes{"s1", "n"}}), d, d, 0);
  // Room for exactly two reports of that length.
  ProposalStore store(ProposalStore::Limits{64, 2 * one.size(), 268'435'456});
  EXPECT_TRUE(store.stage(request({pe::SetSlideNotes{"s1", "n"}}), d, d, 0).ok());
  // The bound is inclusive: with this report the total equals the limit and is still accepted,
  // while a third would make it three times the size.
  EXPECT_TRUE(store.stage(request({pe::SetSlideNotes{"s1", "m"}}), d, d, 0).ok());
  EXPECT_EQ(error_text(store.stage(request({pe::SetSlideNotes{"s1", "n"}}), d, d, 0).error()),
            "invalid proposal: pending proposals may hold at most " + std::to_string(2 * one.size()) +
                " bytes of JSON");
  EXPECT_EQ(store.pending(), 2u);
  EXPECT_TRUE(store.remove("p2"));
  EXPECT_EQ((*store.stage(request({pe::SetSlideNotes{"s1", "n"}}), d, d, 0))->substr(0, 11), R"({"id":"p3",)");
}

TEST(ProposalStore, PreviewCacheDropsTheLeastRecentlyUsed) {
  const DeckSnapshot d = deck();
  // Measures a preview in a store of its own. It is staged at version 0 and the real ones at
  // version 7, which does not matter as the version is not part of the preview text.
  const std::string preview_size_probe = [&] {
    ProposalStore probe;
    probe.stage(request({pe::SetSlideNotes{"s1", "n"}}), d, d, 0);
    return *probe.cached_preview("p1", 0);
  }();
  // Room for two previews of that length, not three.
  ProposalStore store(ProposalStore::Limits{64, 268'435'456, 2 * preview_size_probe.size() + 1});
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(store.stage(request({pe::SetSlideNotes{"s1", "n"}}), d, d, 7).ok());
  // Looking a preview up counts as using it. Without this line p1 would be the oldest and would be
  // dropped in place of p2.
  ASSERT_TRUE(store.cached_preview("p1", 7));  // p1 is now the more recently used
  // The third preview exceeds the room of two lengths plus one byte, so p2 has to go. Only its
  // preview is dropped; the proposal stays pending, which lets preview() compute it again below.
  ASSERT_TRUE(store.stage(request({pe::SetSlideNotes{"s1", "n"}}), d, d, 7).ok());
  EXPECT_EQ(store.cached_previews(), 2u);
  EXPECT_LE(store.cached_preview_bytes(), 2 * preview_size_probe.size() + 1);
  EXPECT_TRUE(store.cached_preview("p1", 7));
  EXPECT_FALSE(store.cached_preview("p2", 7));
  EXPECT_TRUE(store.cached_preview("p3", 7));
  // The dropped preview, computed again, reads as it did.
  auto again = store.preview("p2", d, d, 7);
  ASSERT_TRUE(again.ok());
  std::string expected = preview_size_probe;
  // Only the first "p1" is replaced, with its quotes, which is the id at the head of the report
  // and four characters long.
  expected.replace(expected.find("\"p1\""), 4, "\"p2\"");
  EXPECT_EQ(**again, expected);
  EXPECT_EQ(error_text(store.preview("p9", d, d, 7).error()), "no proposal p9");
}

// A preview made after the deck moved lists the changes anew from the live
// deck and reports the recorded ones that went stale.
TEST(ProposalStore, PreviewAgainstAMovedDeck) {
  const DeckSnapshot staged = deck();
  DeckSnapshot rehearsed = staged;
  rehearsed.slides.edit(0).shapes[0].x = 10;
  ProposalStore store;
  ASSERT_TRUE(store.stage(request({pe::SetShapeRect{"s1", "h1", {10, 0, 100, 50}}}), staged, rehearsed, 0).ok());
  DeckSnapshot live = staged;
  // The user's move touches y while the proposal sets x, so the new before side can be told from
  // the staged one.
  live.slides.edit(0).shapes[0].y = 3;
  // Built from the moved deck and not from the old rehearsal, since a preview at version 1 must
  // show the edit applied to the deck as it is now.
  DeckSnapshot rehearsed_now = live;
  rehearsed_now.slides.edit(0).shapes[0].x = 10;
  auto preview = store.preview("p1", live, rehearsed_now, 1);
  ASSERT_TRUE(preview.ok());
  EXPECT_NE((*preview)->find(R"("staleTargets":["h1"])"), std::string::npos);
  EXPECT_NE((*preview)->find(R"("y":3)"), std::string::npos);  // before, as the deck is now
  EXPECT_EQ(*store.cached_preview("p1", 1), **preview);
  // The stored changes stay as staged.
  EXPECT_TRUE(same_shape_record(*store.find("p1")->changes[0].before, staged.slides[0].shapes[0]));
}

// Given the very snapshots a proposal was staged with, the preview reuses
// the staged changes and report and reads as one computed anew.
TEST(ProposalStore, PreviewAsStagedReadsAsComputedAnew) {
  DeckSnapshot staged = deck();
  // With a NaN in the changed shape, a comparison by == would call the target stale in one of the
  // two previews and their texts would differ.
  staged.slides.edit(0).shapes[0].rotationDeg = std::numeric_limits<double>::quiet_NaN();
  DeckSnapshot rehearsed = staged;
  rehearsed.slides.edit(0).shapes[0].x = 10;
  rehearsed.slides.edit(1).notes = "new";
  ProposalStore store;
  ASSERT_TRUE(store.stage(request({pe::SetShapeRect{"s1", "h1", {10, 0, 100, 50}}, pe::SetSlideNotes{"s2", "new"}}),
                          staged, rehearsed, 0, false)
                  .ok());
  auto anew = store.preview("p1", staged, rehearsed, 0);
  ASSERT_TRUE(anew.ok());
  // Dropped so that the cached_preview check below sees what preview_as_staged stored and not what
  // is left from preview().
  store.drop_preview("p1");
  // Takes no live deck, since the before side and the report come from staging. It therefore holds
  // only while the live deck is still the one the proposal was staged on.
  auto reused = store.preview_as_staged("p1", rehearsed, 0);
  ASSERT_TRUE(reused.ok());
  EXPECT_EQ(**reused, **anew);
  EXPECT_EQ(*store.cached_preview("p1", 0), **anew);
  EXPECT_EQ(**reused, proposal_preview_json(**store.find_pending("p1"), rehearsed));
  EXPECT_EQ(error_text(store.preview_as_staged("p9", rehearsed, 0).error()), "no proposal p9");
}

TEST(ProposalReports, PreviewSnapshotKeys) {
  DeckSnapshot d = deck();
  d.slides.resize(1);
  d.slides.edit(0).shapes.clear();
  Proposal view{"p1", "a", "why", {}, {}, {}};
  // The expected text stops before the last two braces so that the comment keys can be added at
  // the end of the snapshot object. The slide has no notes and its notes key is left out, while
  // unset paths and names are written as null.
  const std::string head = R"({"proposal":{"id":"p1","agentId":"a","note":"why","edits":[],"changes":[],)"
                           R"("staleTargets":[]},"snapshot":{"widthEmu":9144000,"heightEmu":6858000,"slides":[)"
                           R"({"id":"s1","sourcePartPath":null,"layoutPartPath":null,"name":null,"shapes":[]}])";
  // Without comments in the deck, neither commentFlavor nor comments is written; the two braces
  // close the snapshot and the whole preview.
  EXPECT_EQ(proposal_preview_json(view, d), head + "}}");
  std::string report;
  write_proposal_json(view, report);
  // The second writer takes a report already written as text and must give the same bytes, so a
  // stored report can be reused in place of writing the proposal again.
  EXPECT_EQ(proposal_preview_json_of_report(report, d), head + "}}");
  d.commentFlavor = pptx::CommentFlavor::Modern;
  // The comment leaves its created time and its parent unset, and both are written as null and not
  // left out.
  d.comments.push_back(CommentRow{"c1", "s1", "A", "A", "hi", std::nullopt, 1, 2, std::nullopt, false});
  EXPECT_EQ(proposal_preview_json(view, d),
            head + R"(,"commentFlavor":"modern","comments":[{"id":"c1","slideId":"s1","author":"A","initials":"A",)"
                   R"("text":"hi","created":null,"xEmu":1,"yEmu":2,"parentId":null,"resolved":false}]}})");
  EXPECT_EQ(proposal_preview_json_of_report(report, d), proposal_preview_json(view, d));
}

}  // namespace
}  // namespace vmq::edit
