// The remembered text position: documents that continue formatting-aware
// lookups from it produce exactly the items (and update bytes) of documents
// that walk from the start every time.
#include <gtest/gtest.h>

#include <random>

#include "crdt/crdt.h"
#include "crdt/test/walking_pair.h"

namespace vmq::crdt {
namespace {

// Run i's value of attribute `key`: neighbours differ in a few keys and many
// values are nulls that clear inherited formatting.
Attrs run_attribute(long i, int key) {
  switch (key) {
    case 0: return {{"bold", i % 3 == 0 ? Any::boolean(true) : i % 3 == 1 ? Any::null() : Any::boolean(false)}};
    case 1: return {{"italic", i % 4 == 1 ? Any::boolean(true) : Any::null()}};
    case 2: return {{"fontSize", i % 5 == 0 ? Any::null() : Any::number(12 + (i % 3) * 2)}};
    case 3: return {{"color", Any::string(i % 2 ? "FF0000" : "1F3864")}};
    default: return {{"caps", i % 8 == 0 ? Any::string("all") : Any::null()}};
  }
}

// A story written as a deck's text body is: a plain insert at the end and one
// format operation per attribute over it, an unformatted embedded map after
// every few runs.
void write_story(Transaction& txn, TextRef text, long runs, int keys) {
  const Attrs none;
  for (long i = 0; i < runs; ++i) {
    const uint64_t at = text.length();
    text.insert(txn, at, i % 11 == 0 ? "r\xF0\x9F\x98\x80 " : "run ");
    const uint64_t units = text.length() - at;
    for (int key = 0; key < keys; ++key) text.format(txn, at, units, run_attribute(i, key));
    if (i % 4 == 3) {
      MapRef mark = text.insert_embed_map(txn, text.length(), &none);
      mark.set(txn, "_kind", Any::string("pilcrow"));
    }
  }
}

// Formatting that changes only every few runs, as in most text bodies.
Attrs slow_attribute(long i, int key) {
  if (key == 0) return {{"bold", (i / 7) % 3 == 0 ? Any::boolean(true) : Any::null()}};
  return {{"color", Any::string((i / 5) % 2 ? "FF0000" : "1F3864")}};
}

// The walking replica makes the long story quadratic (about 20 s for 20,000
// runs optimised); sanitizer builds, several times slower, write fewer runs.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kLongStoryRuns = 8000;
#else
constexpr long kLongStoryRuns = 20000;
#endif

TEST(TextPositionCache, LongFormattedStoryIsWrittenItemForItem) {
  // Each replica gets the story in one transaction, as a deck's bootstrap
  // writes it.
  constexpr long kRuns = kLongStoryRuns;
  testing::WalkingPair pair("text");
  pair.both([](Doc&, Transaction& txn, TextRef text) {
    const Attrs none;
    for (long i = 0; i < kRuns; ++i) {
      const uint64_t at = text.length();
      text.insert(txn, at, i % 11 == 0 ? "r\xF0\x9F\x98\x80 " : "run ");
      const uint64_t units = text.length() - at;
      for (int key = 0; key < 2; ++key) text.format(txn, at, units, slow_attribute(i, key));
      if (i % 40 == 39) text.insert_embed_map(txn, text.length(), &none).set(txn, "_kind", Any::string("pilcrow"));
    }
  });
  pair.expect_same("story");
  EXPECT_GT(pair.remembering.get_or_create_text("text").delta().size(), static_cast<size_t>(kRuns / 10));
}

TEST(TextPositionCache, EveryRunAttributeOverAShortStory) {
  testing::WalkingPair pair("text");
  pair.both([](Doc&, Transaction& txn, TextRef text) { write_story(txn, text, 600, 5); });
  pair.expect_same("story");
  // Editing the finished story later, one transaction per operation.
  for (long i = 0; i < 40; ++i) {
    pair.both([&](Doc&, Transaction& txn, TextRef text) {
      const uint64_t at = (i * 37) % text.length();
      text.format(txn, at, 5, run_attribute(i, static_cast<int>(i % 5)));
      text.insert(txn, at + 2, "x", Attrs{{"bold", Any::boolean(true)}});
      text.format(txn, at + 1, 9, run_attribute(i + 1, static_cast<int>(i % 5)));
    });
  }
  pair.expect_same("edits");
}

// A peer's change applied inside the open transaction, splitting the very
// item the remembered position stands after, must not be walked past.
TEST(TextPositionCache, PeerChangeInsideTheTransactionIsSeen) {
  testing::WalkingPair pair("text");
  pair.both([](Doc&, Transaction& txn, TextRef text) { text.insert(txn, 0, "abcdefgh"); });
  Doc peer(3);
  ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(pair.remembering)), "");
  std::string peer_update;
  peer.observe_updates([&](const std::string& u, const Transaction&) { peer_update = u; });
  {
    auto txn = peer.transact();
    TextRef t = peer.get_or_create_text("text");
    t.insert(*txn, 2, "XY", Attrs{{"bold", Any::boolean(true)}});
    t.remove_range(*txn, 5, 2);
  }
  ASSERT_FALSE(peer_update.empty());
  pair.both([&](Doc& doc, Transaction& txn, TextRef text) {
    text.format(txn, 6, 2, Attrs{{"italic", Any::boolean(true)}});  // remembers index 6
    DecodeResult decoded = decode_update_v1(peer_update);
    ASSERT_TRUE(decoded.update);
    ASSERT_TRUE(doc.apply_update(txn, std::move(*decoded.update)).ok);
    text.format(txn, 7, 2, Attrs{{"size", Any::number(9)}});
    text.insert(txn, 8, "z", Attrs{});
  });
  pair.expect_same("after peer change");
  // The format past the end padded one newline.
  EXPECT_EQ(pair.remembering.get_or_create_text("text").to_string(), "abXYcfghz\n");
}

// Runs formatted alike: their blocks form one run of consecutive clocks that
// search markers step back over, which the remembered plain lookup shortcuts.
// Then, one transaction each, runs at the end and right after the run before
// in the middle, and a peer's edit that drops what was remembered.
TEST(TextPositionCache, IdenticalRunsAndLaterRunsAreWrittenItemForItem) {
  for (bool styled : {true, false}) {
    testing::WalkingPair pair("text");
    auto write_run = [styled](Transaction& txn, TextRef text, uint64_t at) {
      const uint64_t before = text.length();
      text.insert(txn, at, "same ");
      const uint64_t units = text.length() - before;
      text.format(txn, at, units, Attrs{{"bold", styled ? Any::boolean(true) : Any::null()}});
      text.format(txn, at, units, Attrs{{"size", styled ? Any::number(18) : Any::null()}});
      text.format(txn, at, units, Attrs{{"caps", Any::null()}});
    };
    pair.both([&](Doc&, Transaction& txn, TextRef text) {
      for (int i = 0; i < 1500; ++i) write_run(txn, text, text.length());
    });
    pair.expect_same(styled ? "styled story" : "cleared story");
    uint64_t middle = 3000;
    for (int i = 0; i < 60; ++i) {
      pair.both([&](Doc&, Transaction& txn, TextRef text) { write_run(txn, text, text.length()); });
      pair.both([&](Doc&, Transaction& txn, TextRef text) { write_run(txn, text, middle); });
      middle += 5;
      if (i == 30) {
        Doc peer(3);
        ASSERT_EQ(apply_update_bytes(peer, encode_state_as_update(pair.remembering)), "");
        std::string update;
        peer.observe_updates([&](const std::string& u, const Transaction&) { update = u; });
        {
          auto txn = peer.transact();
          peer.get_or_create_text("text").insert(*txn, 1000, "peer", Attrs{{"bold", Any::boolean(false)}});
        }
        for (Doc* doc : {&pair.remembering, &pair.walking}) ASSERT_EQ(apply_update_bytes(*doc, update), "");
        middle += 4;
      }
    }
    pair.expect_same(styled ? "styled runs later" : "cleared runs later");
    if (HasFatalFailure()) return;
    // The shortcuts were taken: the walking replica stepped over far more.
    EXPECT_LT(pair.remembering.position_steps() * 10, pair.walking.position_steps());
  }
}

// Random writing at and just before the end, plain inserts and removals among
// inserts and formats that set values: the formatting a plain lookup collects
// from the start of its marker's run of blocks decides where an insert goes
// among the format items at its position, so the shortcut must hold exactly
// that.
TEST(TextPositionCache, PlainInsertsAmongFormatsAtTheEnd) {
  std::mt19937_64 rng(7741);
  auto pick = [&](uint64_t n) { return n == 0 ? 0 : rng() % n; };
  const char* keys[] = {"bold", "italic", "size"};
  auto value = [&]() { return pick(3) == 0 ? Any::null() : Any::number(static_cast<double>(pick(3))); };
  testing::WalkingPair pair("text");
  for (int round = 0; round < 60; ++round) {
    struct Op {
      int kind;
      uint64_t back, length;
      Attrs attrs;
    };
    std::vector<Op> ops;
    for (int i = 0; i < 40; ++i)
      ops.push_back({static_cast<int>(pick(6)), pick(3) == 0 ? pick(4) : 0, 1 + pick(4),
                     Attrs{{keys[pick(3)], value()}}});
    pair.both([&](Doc&, Transaction& txn, TextRef text) {
      for (const Op& op : ops) {
        const uint64_t at = text.length() - std::min(text.length(), op.back);
        switch (op.kind) {
          case 0:
          case 1: text.insert(txn, at, "pq"); break;
          case 2: text.insert(txn, at, "rs", op.attrs); break;
          case 3: text.format(txn, at, op.length, op.attrs); break;
          case 4: text.format(txn, at - std::min(at, op.length), op.length, op.attrs); break;
          default: text.remove_range(txn, at, 1); break;
        }
      }
    });
    pair.expect_same("round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
  EXPECT_LT(pair.remembering.position_steps() * 2, pair.walking.position_steps());
}

// Random local operations near the last one (where remembered positions are
// continued from), mixed with peers' updates applied inside the transaction.
TEST(TextPositionCache, RandomEditsMatchTheWalkFromTheStart) {
  std::mt19937_64 rng(20261215);
  auto pick = [&](uint64_t n) { return n == 0 ? 0 : rng() % n; };
  const char* keys[] = {"bold", "italic", "size", "color"};
  auto random_attrs = [&]() {
    Attrs a;
    const uint64_t count = 1 + pick(3);
    for (uint64_t k = 0; k < count; ++k) {
      const char* key = keys[pick(4)];
      bool seen = false;
      for (const auto& [name, v] : a) seen = seen || name == key;
      if (seen) continue;
      const uint64_t kind = pick(4);
      a.emplace_back(key, kind == 0 ? Any::null() : kind == 1 ? Any::boolean(pick(2) == 0) : Any::number(pick(3)));
    }
    return a;
  };
  testing::WalkingPair pair("text");
  Doc peer(2);
  std::vector<std::string> peer_updates;
  peer.observe_updates([&](const std::string& u, const Transaction&) { peer_updates.push_back(u); });
  size_t peer_sent = 0;   // peer updates both replicas have applied
  size_t ours_sent = 0;   // our updates the peer has applied
  uint64_t near = 0;
  for (int round = 0; round < 300; ++round) {
    // The peer sometimes catches up with us first, so its edits are partly
    // concurrent and partly not.
    if (pick(2) == 0) {
      for (; ours_sent < pair.remembering_updates.size(); ++ours_sent)
        ASSERT_EQ(apply_update_bytes(peer, pair.remembering_updates[ours_sent]), "");
    }
    {
      auto txn = peer.transact();
      TextRef t = peer.get_or_create_text("text");
      if (t.length() > 0 && pick(3) == 0) t.remove_range(*txn, pick(t.length()), 1 + pick(3));
      t.insert(*txn, pick(t.length() + 1), "pq", random_attrs());
      if (t.length() > 2 && pick(2) == 0) t.format(*txn, pick(t.length()), 2, random_attrs());
    }
    // Fix the script of this round, then run it in both replicas.
    struct Op {
      int kind;
      uint64_t at, length;
      Attrs attrs;
      bool with_attrs;
      bool peer_update_before;
    };
    std::vector<Op> ops;
    const int count = 1 + static_cast<int>(pick(8));
    for (int i = 0; i < count; ++i) {
      Op op{static_cast<int>(pick(7)), 0, 1 + pick(6), random_attrs(), pick(2) == 0, pick(4) == 0};
      // Mostly at or a little past the last position; now and then before
      // it or anywhere.
      op.at = near + pick(6);
      if (pick(4) == 0) op.at = near - std::min<uint64_t>(near, 1 + pick(4));
      if (pick(6) == 0) op.at = pick(200);
      near = op.at;
      ops.push_back(std::move(op));
    }
    size_t applied = peer_sent;
    pair.both([&](Doc& doc, Transaction& txn, TextRef text) {
      applied = peer_sent;
      for (const Op& op : ops) {
        if (op.peer_update_before && applied < peer_updates.size()) {
          DecodeResult decoded = decode_update_v1(peer_updates[applied++]);
          ASSERT_TRUE(decoded.update);
          ASSERT_TRUE(doc.apply_update(txn, std::move(*decoded.update)).ok);
        }
        const uint64_t at = std::min(op.at, text.length());
        const Attrs* attrs = op.with_attrs ? &op.attrs : nullptr;
        switch (op.kind) {
          case 0: text.insert(txn, at, "ab"); break;
          case 1: text.insert(txn, at, "cd", op.attrs); break;
          case 2: text.format(txn, at, op.length, op.attrs); break;
          case 3: text.remove_range(txn, at, op.length); break;
          case 4: text.insert_embed(txn, at, Any::number(1), attrs); break;
          case 5: text.insert_embed_map(txn, at, attrs).set(txn, "k", Any::number(2)); break;
          default: text.format(txn, op.at, op.length, op.attrs); break;  // also past the end
        }
      }
    });
    peer_sent = applied;
    pair.expect_same("round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(pair.remembering.get_or_create_text("text").length(), 200u);
}

}  // namespace
}  // namespace vmq::crdt
