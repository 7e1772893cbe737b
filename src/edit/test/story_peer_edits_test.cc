// Stories changed by peers in ways the writers never would (random inserts,
// removals, formatting and embeds): the readers either refuse them with the
// mark messages or return views whose texts and lengths agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "crdt/doc/engine.h"
#include "edit/stories/story_format.h"
#include "edit/stories/story_reader.h"
#include "edit/test/story_test_support.h"

namespace vmq::edit {
namespace {

using crdt::Any;

// The emoji takes two UTF-16 units, so later edits may fall between its halves. The empty string
// makes an insert of nothing. Both tables are indexed with rng() % 6, so a changed size needs a
// changed modulus.
const char* const kTexts[] = {"a", "bc", "\xF0\x9F\x98\x80", "\n", "\xC3\xA9xyz", ""};
const char* const kKeys[] = {"bold", "fontSize", "color", "caps", "level", "other"};

// The value is drawn without regard to its key, so "bold" may get a number and "fontSize" a NaN or
// a string.
Any random_value(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0: return Any::boolean(rng() % 2 == 0);
    case 1: return Any::number(static_cast<double>(rng() % 50) - 10.5);
    case 2: return Any::integer(static_cast<int64_t>(rng() % 7));
    case 3: return Any::string(rng() % 2 ? "all" : "#ABCDEF");
    case 4: return Any::null();
    default: return Any::number(std::numeric_limits<double>::quiet_NaN());
  }
}

// Makes one edit at a random unit. Of seven draws two insert text, one adds a mark, one may add a
// plain embed, one removes and two format.
void random_edit(std::mt19937& rng, crdt::TextRef story, crdt::Transaction& txn) {
  const uint64_t length = story.length();
  // The end itself is a valid place to insert, hence length + 1. Removing and formatting need a
  // unit to work on and handle that position below.
  const uint64_t at = length == 0 ? 0 : rng() % (length + 1);
  switch (rng() % 7) {
    case 0:
    case 1:
      story.insert(txn, at, kTexts[rng() % 6]);
      break;
    case 2: {
      const crdt::Attrs none;
      auto mark = story.insert_embed_map(txn, at, &none);
      // About one mark in eight gets no kind, which gives the readers something to refuse.
      if (rng() % 8 != 0) mark.set(txn, kMarkKind, Any::string("pilcrow"));
      if (rng() % 2) mark.set(txn, kMarkLevel, random_value(rng));
      if (rng() % 2) mark.set(txn, kMarkParaId, random_value(rng));
      break;
    }
    case 3:
      // Kept to a quarter of this draw, so plain embeds stay rare.
      if (rng() % 4 == 0) story.insert_embed(txn, at, Any::string("plain embed"));
      break;
    case 4:
      if (length > 0) {
        const uint64_t start = std::min(at, length - 1);
        // Removes one to three units without running past the end. With length 5 and at 5, start
        // becomes 4 and only one unit is left to remove.
        story.remove_range(txn, start, std::min<uint64_t>(1 + rng() % 3, length - start));
      }
      break;
    default:
      if (length > 0 && at < length) {
        story.format(txn, at, 1 + rng() % (length - at), crdt::Attrs{{kKeys[rng() % 6], random_value(rng)}});
      }
      break;
  }
}

TEST(StoryPeerEdits, ReadersRefuseOrAgree) {
  // The fixed seed repeats the same sequence of draws on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(20261215);
  size_t read_ok = 0;
  for (int round = 0; round < 300; ++round) {
    testing::StoryDoc deck;
    {
      auto txn = deck.doc.transact();
      auto story = deck.stories().set_text(*txn, "S");
      const int edits = 1 + static_cast<int>(rng() % 25);
      for (int i = 0; i < edits; ++i) random_edit(rng, story, *txn);
    }
    auto story = *story_text(deck.doc, "S");
    const uint32_t length = static_cast<uint32_t>(story.length());
    auto checked = check_story_marks(story, "S");
    auto view = read_story_runs(story, "S");
    auto final_offset = final_pilcrow_offset(story);
    // The three readers must agree on whether a story is well formed, since a caller may rely on
    // any one of them.
    ASSERT_EQ(checked.has_value(), !view.ok());
    ASSERT_EQ(checked.has_value(), !final_offset.ok());
    // Any range is answered, however it falls.
    for (int i = 0; i < 4; ++i) {
      // Offsets reach one past the end and the two may come in reverse order. The result is
      // ignored, as the call only has to return.
      const uint32_t a = static_cast<uint32_t>(rng() % (length + 2));
      const uint32_t b = static_cast<uint32_t>(rng() % (length + 2));
      story_range_text(story, a, b);
    }
    if (checked) {
      const std::string text = fmt_edit_error(*checked);
      EXPECT_TRUE(text == "invalid deck state: story S has no final pilcrow" ||
                  text == "invalid deck state: story S contains a non-pilcrow embed")
          << text;
      continue;
    }
    ++read_ok;
    EXPECT_EQ(view->length, length);
    // In a well-formed story the last unit is the final mark, so its offset is length - 1. An
    // empty story has no mark and gives 0.
    EXPECT_EQ(*final_offset, length == 0 ? 0 : length - 1);
    // Runs and marks account for the whole text, apart from plain embeds,
    // which take one unit each and show nowhere.
    std::string runs_text;
    // The count starts from the number of paragraphs because each closing mark takes one unit of
    // its own.
    uint64_t units = view->paragraphs.size();
    for (const auto& paragraph : view->paragraphs) {
      for (const auto& r : paragraph.runs) {
        runs_text += r.text;
        units += crdt::utf8_to_utf16(r.text).size();
      }
    }
    EXPECT_LE(units, length);
    // The range reader and the run reader walk the story separately, so equal text shows that they
    // skip the same things.
    EXPECT_EQ(story_range_text(story, 0, length), runs_text);
  }
  EXPECT_GT(read_ok, 20u) << "the generator should also make well-formed stories";
}

}  // namespace
}  // namespace vmq::edit
