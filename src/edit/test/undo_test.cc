#include <gtest/gtest.h>

#include <memory>

#include "crdt/crdt.h"
#include "edit/schema/deck_schema.h"
#include "edit/undo/undo_clock.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

TEST(UndoClock, StartsAtOneAndNeverGoesBack) {
  uint64_t wall = 10'000'000;
  UndoClock clock([&] { return wall; });
  EXPECT_EQ(clock.now(), 1u);
  wall += 100;
  EXPECT_EQ(clock.now(), 101u);
  wall -= 3'600'000;  // set back an hour
  EXPECT_EQ(clock.now(), 101u);
  wall += 50;
  EXPECT_EQ(clock.now(), 151u);
}

TEST(LocalOrigin, BigEndianClientId) {
  EXPECT_EQ(local_origin(0x0102030405060708ULL), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
}

// Each step: wall-clock advance before the edit, its origin, whether a
// barrier comes first. The expectation is the undo stack length afterwards.
struct Step {
  uint64_t advance_ms;
  bool local;
  bool barrier;
};

TEST(DeckUndo, CaptureWindowAndBarrier) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    size_t undo_steps;
  } cases[] = {
      {"two edits 100 ms apart merge", {{0, true, false}, {100, true, false}}, 1},
      {"a barrier splits them", {{0, true, false}, {100, true, true}}, 2},
      {"600 ms apart are two steps", {{0, true, false}, {600, true, false}}, 2},
      {"agent edits are not recorded", {{0, true, false}, {100, false, false}}, 1},
      {"a clock set back still merges", {{0, true, false}, {uint64_t(-3'600'000) + 100, true, false}}, 1},
  };
  for (const auto& c : cases) {
    crdt::Doc doc(5);
    ASSERT_FALSE(hydrate_document(doc, std::string("\0\0", 2)).has_value());
    uint64_t wall = 10'000'000;
    auto clock = std::make_shared<UndoClock>([&] { return wall; });
    std::string error;
    auto undo = make_deck_undo_manager(doc, 5, clock, &error);
    ASSERT_TRUE(undo) << error;
    int n = 0;
    for (const auto& step : c.steps) {
      wall += step.advance_ms;
      if (step.barrier) apply_undo_barrier(*undo);
      auto txn = doc.transact(step.local ? local_origin(5) : std::string("pptx:agent"));
      doc.get_or_create_map(kMetaRoot).set(*txn, "k" + std::to_string(n), crdt::Any::number(n));
      ++n;
    }
    EXPECT_EQ(undo->undo_stack_len(), c.undo_steps) << c.name;
  }
}

TEST(DeckUndo, MissingRootIsReported) {
  crdt::Doc doc(5);
  std::string error;
  EXPECT_EQ(make_deck_undo_manager(doc, 5, std::make_shared<UndoClock>(), &error), nullptr);
  EXPECT_EQ(error, "missing pptx:slide-order");
}

}  // namespace
}  // namespace vmq::edit
