// Rich text: the format items that inserts, formatting and deletions leave
// behind, item for item as other Yjs peers leave them (checked against Yjs),
// so that concurrent edits on either side land the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "crdt/crdt.h"
#include "crdt/doc/engine.h"

namespace vmq::crdt {
namespace {

std::string value_text(const Any& v) {
  switch (v.kind()) {
    case Any::Kind::Null:
      return "null";
    case Any::Kind::Bool:
      return v.as_bool() ? "true" : "false";
    case Any::Kind::String:
      return "\"" + v.as_string() + "\"";
    default:
      return "?";
  }
}

// Live items in order: characters as they are, a format item as [key=value].
std::string items_text(const TextRef& t) {
  std::string out;
  for (const Item* n = t.branch()->start; n; n = n->right) {
    if (n->deleted()) continue;
    if (n->content.kind == ContentKind::String) {
      out += utf16_to_utf8(n->content.str());
    } else if (n->content.kind == ContentKind::Format) {
      out += "[" + n->content.format().key + "=" + value_text(n->content.format().value) + "]";
    } else {
      out += "[embed]";
    }
  }
  return out;
}

// Chunks as text{key=value,...}, joined by "|"; attributes sorted by key.
std::string delta_text(const TextRef& t) {
  std::string out;
  for (const DeltaChunk& c : t.delta()) {
    if (!out.empty()) out += "|";
    out += c.text + "{";
    for (size_t i = 0; i < c.attributes.size(); ++i)
      out += (i ? "," : "") + c.attributes[i].first + "=" + value_text(c.attributes[i].second);
    out += "}";
  }
  return out;
}

Any on() { return Any::boolean(true); }
Any off() { return Any::null(); }
Any str(const char* s) { return Any::string(s); }

struct Op {
  enum Kind { Insert, Format, Delete } kind;
  uint64_t index;
  uint64_t length = 0;  // Format, Delete
  std::string text;     // Insert
  std::optional<Attrs> attrs;  // none: a plain insert, inheriting
};

Op ins(uint64_t i, std::string s, std::optional<Attrs> a = std::nullopt) { return {Op::Insert, i, 0, std::move(s), std::move(a)}; }
Op fmt(uint64_t i, uint64_t n, Attrs a) { return {Op::Format, i, n, {}, std::move(a)}; }
Op del(uint64_t i, uint64_t n) { return {Op::Delete, i, n, {}, std::nullopt}; }

void run(Transaction& txn, TextRef& t, const Op& op) {
  switch (op.kind) {
    case Op::Insert:
      if (op.attrs) t.insert(txn, op.index, op.text, *op.attrs);
      else t.insert(txn, op.index, op.text);
      break;
    case Op::Format:
      t.format(txn, op.index, op.length, *op.attrs);
      break;
    case Op::Delete:
      t.remove_range(txn, op.index, op.length);
      break;
  }
}

struct Case {
  const char* name;
  std::vector<Op> ops;
  const char* delta;
  const char* items;
};

// Each operation runs in its own transaction, as a user's edits do.
TEST(TextFormatting, ItemsAndDeltaAsYjsLeavesThem) {
  const Case cases[] = {
      {"deleting the first character keeps the run's opening format",
       {ins(0, "Hello"), fmt(0, 5, {{"bold", on()}}), del(0, 1)},
       "ello{bold=true}",
       "[bold=true]ello[bold=null]"},
      {"deleting the first character of an inserted formatted run",
       {ins(0, "Hello", Attrs{{"color", str("blue")}}), del(0, 1)},
       "ello{color=\"blue\"}",
       "[color=\"blue\"]ello[color=null]"},
      {"a deletion after a wider run does not spread its extra attribute",
       {ins(0, "Q", Attrs{{"bold", on()}, {"italic", on()}}), ins(1, "hello", Attrs{{"bold", on()}}), del(1, 2)},
       "Q{bold=true,italic=true}|llo{bold=true}",
       "[bold=true][italic=true]Q[italic=null]llo[italic=true][bold=null][italic=null]"},
      {"a deletion over a boundary keeps both sides' formatting",
       {ins(0, "12345", Attrs{{"italic", on()}, {"color", str("blue")}}), ins(5, "12345", Attrs{{"color", off()}}),
        del(3, 3)},
       "123{color=\"blue\",italic=true}|2345{}",
       "[italic=true][color=\"blue\"]123[italic=null][color=null]2345"},
      {"a deletion between two runs of the same value",
       {ins(0, "a", Attrs{{"italic", on()}}), ins(1, "Hello"), ins(3, "Hello", Attrs{{"italic", off()}}), del(1, 4)},
       "a{italic=true}|llo{}|llo{italic=true}",
       "[italic=true]a[italic=null]llo[italic=true]llo[italic=null]"},
      {"deleting a whole run before its equal neighbour",
       {ins(0, "bc", Attrs{{"italic", on()}}), ins(0, "Q", Attrs{{"italic", on()}}), del(0, 2)},
       "c{italic=true}",
       "[italic=true]c[italic=null]"},
      {"deleting across a plain insert inside a run",
       {ins(0, "Hello", Attrs{{"color", str("blue")}, {"bold", off()}}), ins(2, "xyz", Attrs{}), del(1, 2)},
       "H{color=\"blue\"}|yz{}|llo{color=\"blue\"}",
       "[color=\"blue\"]H[color=null]yz[color=\"blue\"]llo[color=null]"},
      {"a plain insert takes all formatting in force, however far back it opened",
       {ins(0, "a", Attrs{{"bold", on()}}), ins(0, "bc", Attrs{{"bold", on()}}), ins(3, "ab")},
       "bcaab{bold=true}",
       "[bold=true]bcaab[bold=null]"},
      {"a plain insert inside a run split by an unformatted insert",
       {ins(0, "12345", Attrs{{"color", str("red")}}), ins(2, "Q", Attrs{{"color", off()}}), ins(2, "bc")},
       "12bc{color=\"red\"}|Q{}|345{color=\"red\"}",
       "[color=\"red\"]12bc[color=null]Q[color=\"red\"]345[color=null]"},
      {"a plain insert after a formatted character",
       {ins(0, "bc", Attrs{}), fmt(0, 1, {{"italic", off()}, {"bold", on()}}), ins(1, "bc")},
       "bbc{bold=true}|c{}",
       "[bold=true]bbc[bold=null]c"},
      {"closing formats go before a close of another key",
       {ins(0, "xyz"), ins(3, "Hello"), fmt(4, 1, {{"bold", on()}}), fmt(4, 1, {{"bold", on()}, {"italic", on()}})},
       "xyzH{}|e{bold=true,italic=true}|llo{}",
       "xyzH[bold=true][italic=true]e[italic=null][bold=null]llo"},
      {"an insert after a deletion closes what it opened before older closes",
       {ins(0, "bc", Attrs{{"italic", on()}, {"color", str("blue")}}), del(1, 1),
        ins(1, "Hello", Attrs{{"color", off()}, {"italic", on()}})},
       "b{color=\"blue\",italic=true}|Hello{italic=true}",
       "[italic=true][color=\"blue\"]b[color=null]Hello[color=\"blue\"][italic=null][color=null]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc doc(1);
    TextRef t = doc.get_or_create_text("t");
    for (const Op& op : c.ops) {
      auto txn = doc.transact();
      run(*txn, t, op);
    }
    EXPECT_EQ(delta_text(t), c.delta);
    EXPECT_EQ(items_text(t), c.items);
  }
}

std::string share(Doc& from, Doc& to) { return apply_update_bytes(to, encode_state_as_update(from, to.state_vector())); }

// A plain text finds positions through search markers; once formatting
// arrives from a peer, a plain insert must still see formatting that opened
// before the nearest marker.
TEST(TextFormatting, RemoteFormattingReachesLaterPlainEdits) {
  Doc a(1), b(2);
  TextRef ta = a.get_or_create_text("t");
  TextRef tb = b.get_or_create_text("t");
  for (const Op& op : {ins(0, "0123456789abcdefghij"), ins(12, "X"), ins(15, "Z")}) {
    auto txn = a.transact();
    run(*txn, ta, op);
  }
  ASSERT_EQ(share(a, b), "");
  {
    auto txn = b.transact();
    tb.format(*txn, 2, 10, {{"bold", on()}});
  }
  ASSERT_EQ(share(b, a), "");
  for (const Op& op : {ins(8, "Y"), del(3, 1)}) {
    auto txn = a.transact();
    run(*txn, ta, op);
  }
  EXPECT_EQ(delta_text(ta), "01{}|24567Y89ab{bold=true}|XcdZefghij{}");
  EXPECT_EQ(items_text(ta), "01[bold=true]24567Y89ab[bold=null]XcdZefghij");
}

}  // namespace
}  // namespace vmq::crdt

namespace vmq::crdt {
namespace {

// The delta with formatting dropped: text between embeds joined, embeds as
// "[embed]" or "[shared]".
std::string unformatted(const std::vector<DeltaChunk>& chunks) {
  std::string out;
  for (const DeltaChunk& c : chunks) {
    if (c.kind == DeltaChunk::Kind::Text) {
      out += c.text;
    } else {
      out += c.kind == DeltaChunk::Kind::Embed ? "[embed]" : "[shared]";
    }
  }
  return out;
}

// Random edits over formatted text with embeds and shared marks: the plain
// delta holds the same text and marks, one text chunk between two marks and
// no attributes.
TEST(TextFormatting, PlainDeltaIsTheDeltaWithoutFormatting) {
  uint64_t seed = 12345;
  auto next = [&](uint64_t bound) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return bound == 0 ? 0 : (seed >> 33) % bound;
  };
  const char* keys[] = {"bold", "italic", "color"};
  Doc doc(1);
  TextRef t = doc.get_or_create_text("t");
  for (int step = 0; step < 400; ++step) {
    auto txn = doc.transact();
    const uint64_t length = t.length();
    const uint64_t at = next(length + 1);
    switch (next(6)) {
      case 0:
        t.insert(*txn, at, step % 7 == 0 ? "a\xF0\x9F\x98\x80" : "xy");
        break;
      case 1:
        t.insert(*txn, at, "run", Attrs{{keys[next(3)], next(2) ? Any::boolean(true) : Any::null()}});
        break;
      case 2:
        if (length > at) t.format(*txn, at, next(length - at) + 1, Attrs{{keys[next(3)], Any::string("v")}});
        break;
      case 3:
        if (length > at) t.remove_range(*txn, at, std::min<uint64_t>(next(3) + 1, length - at));
        break;
      case 4:
        t.insert_embed(*txn, at, Any::string("e"), nullptr);
        break;
      default: {
        const Attrs none;
        t.insert_embed_map(*txn, at, &none);
      }
    }
    txn.reset();
    const auto plain = t.plain_delta();
    ASSERT_EQ(unformatted(plain), unformatted(t.delta())) << "step " << step;
    for (size_t i = 0; i < plain.size(); ++i) {
      ASSERT_TRUE(plain[i].attributes.empty());
      if (i > 0) ASSERT_FALSE(plain[i].kind == DeltaChunk::Kind::Text && plain[i - 1].kind == DeltaChunk::Kind::Text);
    }
  }
}

}  // namespace
}  // namespace vmq::crdt
