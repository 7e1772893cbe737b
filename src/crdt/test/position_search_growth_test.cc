// How the work of position searches grows, counted by the document itself
// (items stepped over), not timed: writing a story of identically formatted
// runs, or appending to one that came in a peer's update, costs a bounded
// number of steps per run however long the story already is.
#include <gtest/gtest.h>

#include <string>

#include "crdt/crdt.h"

namespace vmq::crdt {
namespace {

// The nine one-key format operations a deck's story writer runs over each
// run; `styled` runs carry a few values, the others clear every key, so
// their text blocks merge once the transaction ends.
void format_run(Transaction& txn, TextRef story, uint64_t at, uint64_t units, bool styled) {
  static const char* const keys[] = {"bold",   "italic",   "fontSize", "color", "fontFamily",
                                     "underline", "spacing", "baseline", "caps"};
  for (int k = 0; k < 9; ++k) {
    Any value = Any::null();
    if (styled && k == 0) value = Any::boolean(true);
    if (styled && k == 2) value = Any::number(18);
    if (styled && k == 4) value = Any::string("Calibri");
    story.format(txn, at, units, Attrs{{keys[k], value}});
  }
}

// A plain insert at `at` and the run's formatting over it.
void write_run(Transaction& txn, TextRef story, uint64_t at, bool styled) {
  const uint64_t before = story.length();
  story.insert(txn, at, "run ");
  format_run(txn, story, at, story.length() - before, styled);
}

// Steps to write `runs` identical runs at the end of a new story, in one
// transaction as a deck's bootstrap writes it.
uint64_t steps_to_write(long runs, bool styled, Doc& doc) {
  const uint64_t before = doc.position_steps();
  auto txn = doc.transact();
  TextRef story = doc.get_or_create_map("stories").set_text(*txn, "story");
  for (long i = 0; i < runs; ++i) write_run(*txn, story, story.length(), styled);
  return doc.position_steps() - before;
}

TextRef story_of(Doc& doc) { return TextRef(&doc, doc.get_or_create_map("stories").get("story")->branch); }

// Ten times the runs, about ten times the steps: a search that went back to
// the start of the run of blocks (or of the text) per run would make it a
// hundred.
void expect_linear(uint64_t small, uint64_t large, long small_runs) {
  EXPECT_GT(small, static_cast<uint64_t>(small_runs));
  EXPECT_LT(large, small * 12) << "steps for 10x the runs: " << large << " vs " << small;
  EXPECT_LT(small, static_cast<uint64_t>(small_runs) * 128) << "steps per run";
}

TEST(PositionSearchGrowth, StoryOfIdenticalRunsIsWrittenInLinearSteps) {
  for (bool styled : {true, false}) {
    Doc small(1), large(1);
    const uint64_t small_steps = steps_to_write(10000, styled, small);
    const uint64_t large_steps = steps_to_write(100000, styled, large);
    SCOPED_TRACE(styled ? "styled runs" : "cleared runs");
    expect_linear(small_steps, large_steps, 10000);
    EXPECT_EQ(story_of(large).length(), 400000u);
  }
}

// A peer's update holds such a story; the receiver then writes runs of its
// own one transaction each, at the end and right after the run before, the
// positions an editor writes at.
TEST(PositionSearchGrowth, RunsWrittenIntoAPeersStoryTakeLinearSteps) {
  for (bool styled : {true, false}) {
    uint64_t steps[2] = {};
    long runs = 3000;
    for (int size = 0; size < 2; ++size, runs *= 10) {
      Doc peer(1);
      steps_to_write(runs, styled, peer);
      Doc doc(2);
      ASSERT_EQ(apply_update_bytes(doc, encode_state_as_update(peer)), "");
      const uint64_t before = doc.position_steps();
      TextRef story = story_of(doc);
      for (long i = 0; i < runs / 10; ++i) {
        auto txn = doc.transact();
        write_run(*txn, story, story.length(), styled);
      }
      uint64_t at = story.length() / 2;
      for (long i = 0; i < runs / 10; ++i) {
        auto txn = doc.transact();
        const uint64_t length = story.length();
        write_run(*txn, story, at, styled);
        at += story.length() - length;
      }
      steps[size] = doc.position_steps() - before;
      EXPECT_EQ(story.length(), static_cast<uint64_t>(runs) * 4 * 12 / 10);
    }
    SCOPED_TRACE(styled ? "styled runs" : "cleared runs");
    // The first search of the receiver walks the story once; every run after
    // it continues from where the one before stopped.
    EXPECT_LT(steps[1], steps[0] * 12) << steps[1] << " vs " << steps[0];
  }
}

}  // namespace
}  // namespace vmq::crdt
