// The trailing-run index: a story written run by run costs work in
// proportion to its runs, and documents that use the index produce exactly
// the items (and update bytes) of documents that walk every block.
#include <gtest/gtest.h>

#include <random>

#include "crdt/crdt.h"
#include "crdt/test/walking_pair.h"
#include "crdt/undo/undo_manager.h"

namespace vmq::crdt {
namespace {

const char* const kKeys[] = {"bold",      "italic", "fontSize", "color", "fontFamily",
                             "underline", "spacing", "baseline", "caps"};

// Run i's value of one key, from a small alphabet so that runs return to
// values of runs before them (closing formats get deleted) and often clear
// them with nulls.
Any run_value(std::mt19937_64& rng, int key, int alphabet) {
  const uint64_t v = rng() % static_cast<uint64_t>(alphabet + 1);
  if (v == 0) return Any::null();
  if (key == 0 || key == 1) return Any::boolean(v % 2 == 0);
  if (key == 2 || key == 6 || key == 7) return Any::number(static_cast<double>(v));
  return Any::string("v" + std::to_string(v));
}

// What a deck's story writer does: each run appended plainly, then one
// format per key over it; a paragraph mark (an embedded map without
// formatting) after every few runs.
void append_runs(Transaction& txn, TextRef text, std::mt19937_64& rng, long runs, int alphabet) {
  const Attrs none;
  for (long i = 0; i < runs; ++i) {
    const uint64_t at = text.length();
    text.insert(txn, at, i % 13 == 0 ? "w\xF0\x9F\x98\x80 " : "w ");
    const uint64_t units = text.length() - at;
    for (int key = 0; key < 9; ++key) text.format(txn, at, units, Attrs{{kKeys[key], run_value(rng, key, alphabet)}});
    if (i % 5 == 4) text.insert_embed_map(txn, text.length(), &none).set(txn, "_kind", Any::string("pilcrow"));
  }
}

TEST(TextTail, StoryWorkGrowsWithItsRuns) {
  // Values that keep changing make the closing formats pile up after the
  // story's last character; a walk across them per format would step over
  // about runs * runs * 9 / 2 blocks.
  struct Case {
    int alphabet;
    long runs;
  };
  for (const Case c : {Case{2, 8000}, Case{6, 8000}, Case{1000, 8000}}) {
    Doc doc(5);
    std::mt19937_64 rng(c.alphabet);
    {
      auto txn = doc.transact();
      append_runs(*txn, doc.get_or_create_text("story"), rng, c.runs, c.alphabet);
    }
    EXPECT_LT(doc.position_steps(), static_cast<uint64_t>(c.runs) * 200) << "alphabet " << c.alphabet;
  }
}

// Long tails, then random edits anywhere and at the end (formats of one or
// several keys, inserts with and without formatting, removals, more runs),
// a peer's updates applied inside and between transactions, and undo.
TEST(TextTail, RandomEditsOverLongTailsMatchTheWalk) {
  for (int alphabet : {1, 3, 50}) {
    std::mt19937_64 rng(9000 + alphabet);
    auto pick = [&](uint64_t n) { return n == 0 ? 0 : rng() % n; };
    testing::WalkingPair pair("story");
    const uint64_t seed = rng();
    pair.both([&](Doc&, Transaction& txn, TextRef text) {
      std::mt19937_64 runs(seed);
      append_runs(txn, text, runs, 250, alphabet);
    });
    pair.expect_same("story");
    if (HasFatalFailure()) return;

    std::vector<std::unique_ptr<UndoManager>> undo;
    for (Doc* doc : {&pair.remembering, &pair.walking}) {
      // Each transaction its own undo step, whatever the time.
      UndoManager::Options options;
      options.capture_timeout_ms = 0;
      options.clock = [tick = uint64_t{0}]() mutable { return tick += 1000; };
      undo.push_back(std::make_unique<UndoManager>(
          *doc, std::vector<Branch*>{doc->get_or_create_text("story").branch()}, std::move(options)));
    }
    Doc peer(3);
    ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(pair.remembering)), "");
    std::vector<std::string> peer_updates;
    peer.observe_updates([&](const std::string& u, const Transaction&) { peer_updates.push_back(u); });

    for (int round = 0; round < 40; ++round) {
      struct Op {
        int kind;
        bool near_end;
        uint64_t at, length;
        Attrs attrs;
        uint64_t seed;
      };
      std::vector<Op> ops;
      for (int i = 0; i < 12; ++i) {
        Attrs attrs{{kKeys[pick(9)], run_value(rng, static_cast<int>(pick(9)), alphabet)}};
        if (pick(4) == 0) attrs.emplace_back(kKeys[pick(9)], Any::null());
        if (attrs.size() == 2 && attrs[0].first == attrs[1].first) attrs.pop_back();
        ops.push_back({static_cast<int>(pick(8)), pick(3) != 0, rng(), 1 + pick(6), attrs, rng()});
      }
      // A peer edit that lands inside the next transaction or before it.
      {
        auto txn = peer.transact();
        TextRef t = peer.get_or_create_text("story");
        const uint64_t at = pick(2) ? t.length() : pick(t.length() + 1);
        if (pick(3) == 0 && at < t.length()) t.remove_range(*txn, at, 1);
        else t.insert(*txn, at, "p", Attrs{{kKeys[pick(9)], run_value(rng, 0, alphabet)}});
      }
      const std::string peer_update = peer_updates.back();
      const bool inside = pick(2) == 0;
      if (!inside) {
        for (Doc* doc : {&pair.remembering, &pair.walking}) ASSERT_EQ(apply_update_bytes(*doc, peer_update), "");
      }
      const size_t applied_at = pick(ops.size());
      pair.both([&](Doc& doc, Transaction& txn, TextRef text) {
        for (size_t i = 0; i < ops.size(); ++i) {
          if (inside && i == applied_at) {
            DecodeResult decoded = decode_update_v1(peer_update);
            ASSERT_TRUE(decoded.update);
            ASSERT_TRUE(doc.apply_update(txn, std::move(*decoded.update)).ok);
          }
          const Op& op = ops[i];
          const uint64_t len = text.length();
          const uint64_t at = op.near_end ? len - std::min(len, op.at % 3) : op.at % (len + 1);
          switch (op.kind) {
            case 0: text.format(txn, at, op.length, op.attrs); break;
            case 1: text.format(txn, at - std::min(at, op.length), op.length, op.attrs); break;
            case 2: text.insert(txn, at, "ab"); break;
            case 3: text.insert(txn, at, "cd", op.attrs); break;
            case 4:
              if (at < len) text.remove_range(txn, at, std::min(op.length, len - at));
              break;
            case 5: {
              std::mt19937_64 runs(op.seed);
              append_runs(txn, text, runs, 3, alphabet);
              break;
            }
            case 6: text.insert_embed(txn, at, Any::number(1), &op.attrs); break;
            default: text.format(txn, at, op.length, Attrs{{op.attrs[0].first, Any::null()}}); break;
          }
        }
      });
      pair.expect_same("alphabet " + std::to_string(alphabet) + " round " + std::to_string(round));
      if (HasFatalFailure()) return;
      ASSERT_EQ(apply_update_bytes(peer, pair.remembering_updates.back()), "");
      if (round % 7 == 6) {
        const bool undone = undo[0]->undo();
        EXPECT_EQ(undone, undo[1]->undo());
        if (undone) {
          ASSERT_EQ(apply_update_bytes(peer, pair.remembering_updates.back()), "");
        }
        pair.expect_same("undo after round " + std::to_string(round));
        if (HasFatalFailure()) return;
      }
    }
    EXPECT_LT(pair.remembering.position_steps() * 2, pair.walking.position_steps());
  }
}

// Many short stories in one transaction, as a deck's build writes them:
// the one-attribute format call and short trailing runs left unindexed give
// the items of attribute lists formatted by a walk over every block.
TEST(TextTail, ShortStoriesMatchTheWalk) {
  for (int alphabet : {1, 2, 4, 1000}) {
    testing::WalkingPair pair("unused");
    const uint64_t seed = 700 + static_cast<uint64_t>(alphabet);
    pair.both([&](Doc& doc, Transaction& txn, TextRef) {
      const bool one_attribute = doc.text_position_cache();
      std::mt19937_64 rng(seed);
      MapRef stories = doc.get_or_create_map("stories");
      const Attrs none;
      for (int s = 0; s < 60; ++s) {
        TextRef text = stories.set_text(txn, "story" + std::to_string(s));
        const uint64_t paragraphs = 1 + rng() % 3;
        for (uint64_t para = 0; para < paragraphs; ++para) {
          for (uint64_t run = rng() % 4; run > 0; --run) {
            const uint64_t at = text.length();
            text.insert(txn, at, run % 3 == 0 ? "\xF0\x9F\x98\x80x" : "ab");
            const uint64_t units = text.length() - at;
            for (int key = 0; key < 9; ++key) {
              Any value = run_value(rng, key, alphabet);
              if (one_attribute) text.format(txn, at, units, kKeys[key], std::move(value));
              else text.format(txn, at, units, Attrs{{kKeys[key], std::move(value)}});
            }
          }
          text.insert_embed_map(txn, text.length(), &none).set(txn, "_kind", Any::string("pilcrow"));
        }
      }
    });
    pair.expect_same("alphabet " + std::to_string(alphabet));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vmq::crdt
