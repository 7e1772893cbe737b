// The counted length of a whole-state update equals the length of the
// update itself, for any document and any state vector, and deferred values
// that can tell their length stay unmade while they are counted.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "crdt/crdt.h"

namespace vmq::crdt {
namespace {

// Small random documents built by a few clients exchanging some of their
// updates: nested maps, arrays and texts, every kind of plain value,
// formats, embeds, deletions (collected or kept), and structs left waiting
// for updates that never came.
class RandomDocs {
 public:
  explicit RandomDocs(uint32_t seed) : rng_(seed) {}

  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

  Any value(int depth = 0) {
    switch (pick(depth < 2 ? 12 : 10)) {
      case 0: return Any::null();
      case 1: return Any::boolean(pick(2) == 1);
      case 2: return Any::number(static_cast<double>(pick(1u << 20)) - 4096);  // small integers
      case 3: return Any::number(std::ldexp(static_cast<double>(pick(1000)) + 0.5, 40));  // past 31 bits
      case 4: return Any::number(0.1 * static_cast<double>(pick(100)));  // float64
      case 5: return Any::number(pick(2) ? -0.0 : 0.25);  // negative zero, float32
      case 6: return Any::integer(static_cast<int64_t>(pick(1ull << 62)) - (1ll << 61));
      case 7: return Any::string(text(pick(300)));
      case 8: return Any::bytes(std::string(pick(200), static_cast<char>(pick(256))));
      case 9: return Any::undefined();
      case 10: {
        AnyArray items;
        for (uint64_t i = pick(4); i > 0; --i) items.push_back(value(depth + 1));
        return Any::array(std::move(items));
      }
      default: {
        AnyObject entries;
        for (uint64_t i = pick(4); i > 0; --i) entries.emplace_back("k" + std::to_string(i), value(depth + 1));
        return Any::object(std::move(entries));
      }
    }
  }

  // Text mixing one- to four-byte characters.
  std::string text(uint64_t n) {
    static const char* const kPieces[] = {"a", "Z", " ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\n"};
    std::string out;
    for (uint64_t i = 0; i < n; ++i) out += kPieces[pick(7)];
    return out;
  }

  Attrs attrs() {
    static const char* const kKeys[] = {"b", "i", "size", "color"};
    Attrs out;
    for (uint64_t i = pick(3) + 1; i > 0; --i) out.emplace_back(kKeys[pick(4)], pick(5) == 0 ? Any::null() : value(2));
    return out;
  }

  void edit(Doc& doc) {
    auto txn = doc.transact();
    MapRef rows = doc.get_or_create_map("rows");
    ArrayRef order = doc.get_or_create_array("order");
    TextRef story = doc.get_or_create_text("story");
    for (uint64_t step = pick(6) + 1; step > 0; --step) {
      const std::string key = "r" + std::to_string(pick(8));
      switch (pick(12)) {
        case 0: rows.set(*txn, key, value()); break;
        case 1: rows.remove(*txn, key); break;
        case 2: {
          MapRef row = rows.set_map(*txn, key);
          row.set(*txn, "x", value());
          row.set_text(*txn, "t").insert(*txn, 0, text(pick(20) + 1));
          break;
        }
        case 3: order.insert(*txn, pick(order.length() + 1), {value(), value()}); break;
        case 4:
          if (order.length() > 0) {
            const uint64_t at = pick(order.length());
            order.remove_range(*txn, at, pick(order.length() - at) + 1);
          }
          break;
        case 5: order.insert_map(*txn, pick(order.length() + 1)).set(*txn, "m", value()); break;
        case 6: story.insert(*txn, pick(story.length() + 1), text(pick(40) + 1)); break;
        case 7: story.insert(*txn, pick(story.length() + 1), text(pick(10) + 1), attrs()); break;
        case 8: {
          const Attrs a = attrs();
          story.insert_embed(*txn, pick(story.length() + 1), value(), pick(2) ? &a : nullptr);
          break;
        }
        case 9:
        case 10:
          if (story.length() > 0) {
            const uint64_t at = pick(story.length());
            const uint64_t len = pick(story.length() - at) + 1;
            if (pick(2)) story.format(*txn, at, len, attrs());
            else story.remove_range(*txn, at, len);
          }
          break;
        default: rows.set_array(*txn, key).push(*txn, {value()}); break;
      }
    }
  }

 private:
  std::mt19937 rng_;
};

// Every update each document made, in order.
struct Replica {
  explicit Replica(uint64_t client) : doc(client) {
    doc.observe_updates([this](const std::string& update, const Transaction&) { updates.push_back(update); });
  }
  Doc doc;
  std::vector<std::string> updates;
};

void expect_sizes_match(const Doc& doc, const std::vector<StateVector>& vectors, const std::string& where) {
  EXPECT_EQ(state_as_update_size(doc), encode_state_as_update(doc).size()) << where;
  for (const StateVector& sv : vectors) {
    EXPECT_EQ(state_as_update_size(doc, sv), encode_state_as_update(doc, sv).size()) << where;
  }
}

TEST(UpdateSize, EqualsTheEncodedLengthOverRandomDocuments) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    RandomDocs random(seed);
    Replica a(11), b(22), c(33);
    a.doc.set_gc(seed % 3 != 0);
    b.doc.set_gc(seed % 2 == 0);
    std::vector<StateVector> seen;
    for (int round = 0; round < 8; ++round) {
      random.edit(a.doc);
      random.edit(b.doc);
      random.edit(c.doc);
      if (round == 3) seen.push_back(a.doc.state_vector());
      // b hears all of a; a hears b's updates and c's of every other round,
      // so c's later ones wait in a for the one it missed.
      for (const std::string& u : a.updates) ASSERT_EQ(apply_update_bytes(b.doc, u), "");
      for (const std::string& u : b.updates) ASSERT_EQ(apply_update_bytes(a.doc, u), "");
      if (round % 2 == 0) {
        for (const std::string& u : c.updates) ASSERT_EQ(apply_update_bytes(a.doc, u), "");
      }
      a.updates.clear();
      b.updates.clear();
      c.updates.clear();
    }
    seen.push_back(b.doc.state_vector());
    seen.push_back(c.doc.state_vector());
    seen.push_back(StateVector{{11, 3}, {22, 1}, {33, 2}, {44, 9}});
    const std::string where = "seed " + std::to_string(seed);
    expect_sizes_match(a.doc, seen, where + " a");
    expect_sizes_match(b.doc, seen, where + " b");
    ASSERT_TRUE(a.doc.has_pending()) << where << ": the case of waiting structs is covered";
    // A replica hydrated from the update counts the same, spec structs and all.
    Doc hydrated(55);
    ASSERT_EQ(apply_update_bytes(hydrated, encode_state_as_update(a.doc)), "");
    expect_sizes_match(hydrated, seen, where + " hydrated");
  }
}

// Deferred values: counted by their measure or stand-in without being made,
// counted as made once they are, and counted by making them when they can
// tell nothing.
TEST(UpdateSize, CountsDeferredValuesWithoutMakingThoseThatTellTheirLength) {
  struct Case {
    const char* name;
    bool measured;  // a measure for the bytes, a stand-in for the value
    bool made_before;
    bool made_by_count;
  };
  const Case cases[] = {
      {"measured, unmade", true, false, false},
      {"measured, made already", true, true, true},
      {"unmeasured", false, false, true},
  };
  const std::string bytes(300, 'p');
  const std::string digest(64, 'f');
  for (const Case& c : cases) {
    int bytes_made = 0, value_made = 0, measured = 0;
    Doc deferred(1), given(1);
    {
      auto txn = deferred.transact();
      MapRef meta = deferred.get_or_create_map("meta");
      meta.set(*txn, "before", Any::number(3));
      meta.set_deferred_bytes(
          *txn, "text", [&] { return ++bytes_made, bytes; },
          c.measured ? DeferredLength{[&] { return ++measured, uint64_t{300}; }, nullptr} : DeferredLength{});
      meta.set_deferred(
          *txn, "digest", [&] { return ++value_made, Any::string(digest); },
          c.measured ? std::function<Any()>([] { return Any::string(std::string(64, '0')); }) : nullptr);
    }
    {
      auto txn = given.transact();
      MapRef meta = given.get_or_create_map("meta");
      meta.set(*txn, "before", Any::number(3));
      meta.set(*txn, "text", Any::bytes(bytes));
      meta.set(*txn, "digest", Any::string(digest));
    }
    const uint64_t expected = encode_state_as_update(given).size();
    if (c.made_before) {
      ASSERT_NE(deferred.get_or_create_map("meta").get_bytes("text"), nullptr);
      ASSERT_TRUE(deferred.get_or_create_map("meta").get("digest").has_value());
    }
    auto copy = deferred.copy_as(2, "copy");
    EXPECT_EQ(state_as_update_size(*copy), expected) << c.name;
    EXPECT_EQ(state_as_update_size(deferred), expected) << c.name;
    EXPECT_EQ(bytes_made, c.made_by_count ? 1 : 0) << c.name;
    EXPECT_EQ(value_made, c.made_by_count ? 1 : 0) << c.name;
    EXPECT_LE(measured, 1) << c.name << ": the measure runs once for the document and its copy";
    EXPECT_EQ(encode_state_as_update(deferred), encode_state_as_update(given)) << c.name;
    EXPECT_EQ(state_as_update_size(deferred), expected) << c.name;
  }
}

// Lengths far beyond what a test can make are counted as the bytes would
// encode: the buffer's length prefix grows with them.
TEST(UpdateSize, CountsMeasuredBytesOfAnyLength) {
  auto doc_with = [](uint64_t length, bool made) {
    auto doc = std::make_unique<Doc>(1);
    auto txn = doc->transact();
    MapRef meta = doc->get_or_create_map("meta");
    if (made) meta.set(*txn, "text", Any::bytes(std::string(length, 'x')));
    else meta.set_deferred_bytes(*txn, "text", [] { return std::string(); }, {[length] { return length; }, nullptr});
    return doc;
  };
  auto prefix = [](uint64_t n) {
    uint64_t bytes = 1;
    for (; n > 0x7f; n >>= 7) ++bytes;
    return bytes;
  };
  const uint64_t small = 5;
  const uint64_t base = encode_state_as_update(*doc_with(small, true)).size() - small - prefix(small);
  for (uint64_t length : {uint64_t{0}, uint64_t{127}, uint64_t{128}, uint64_t{16383}, uint64_t{16384},
                          uint64_t{268435456} - 40, uint64_t{268435456}, uint64_t{1} << 40}) {
    if (length <= 16384) {
      EXPECT_EQ(state_as_update_size(*doc_with(length, false)), encode_state_as_update(*doc_with(length, true)).size())
          << length;
    }
    EXPECT_EQ(state_as_update_size(*doc_with(length, false)), base + prefix(length) + length) << length;
  }
}

// The limit check is exact at the limit: a bound that settles it spares the
// exact length, a bound over the limit asks for it, and deferred bytes are
// never made for either.
TEST(UpdateSize, FitsExactlyUpToTheLimit) {
  constexpr uint64_t kLength = 268435456;
  struct Case {
    const char* name;
    uint64_t bound;        // 0: no bound given
    int64_t limit_offset;  // the limit, from the real length
    bool fits;
    bool exact_asked;
  };
  const Case cases[] = {
      {"bound settles, at the length", kLength, 0, true, false},
      {"bound settles, above", kLength + 10, 10, true, false},
      {"bound over, one short", kLength + 10, -1, false, true},
      {"bound over, at the length", kLength + 10, 0, true, true},
      {"bound over, one above", kLength + 10, 1, true, true},
      {"no bound, one short", 0, -1, false, true},
      {"no bound, at the length", 0, 0, true, true},
  };
  for (const Case& c : cases) {
    int exact_asked = 0, bound_asked = 0, made = 0;
    auto make_doc = [&] {
      auto doc = std::make_unique<Doc>(1);
      auto txn = doc->transact();
      MapRef meta = doc->get_or_create_map("meta");
      meta.set(*txn, "schemaVersion", Any::number(1));
      DeferredLength length{[&] { return ++exact_asked, kLength; }, nullptr};
      if (c.bound) length.bound = [&] { return ++bound_asked, c.bound; };
      meta.set_deferred_bytes(*txn, "packageJson", [&] { return ++made, std::string(); }, std::move(length));
      return doc;
    };
    const uint64_t size = state_as_update_size(*make_doc());
    const uint64_t limit = static_cast<uint64_t>(static_cast<int64_t>(size) + c.limit_offset);
    exact_asked = 0;
    auto doc = make_doc();
    EXPECT_EQ(state_as_update_fits(*doc, limit), c.fits) << c.name;
    EXPECT_EQ(exact_asked, c.exact_asked ? 1 : 0) << c.name;
    EXPECT_EQ(bound_asked, c.bound ? 1 : 0) << c.name;
    EXPECT_EQ(made, 0) << c.name;
    // Both lengths are kept: asking again asks nothing more.
    EXPECT_EQ(state_as_update_fits(*doc, limit), c.fits) << c.name;
    EXPECT_EQ(exact_asked, c.exact_asked ? 1 : 0) << c.name;
    EXPECT_EQ(bound_asked, c.bound ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace vmq::crdt
