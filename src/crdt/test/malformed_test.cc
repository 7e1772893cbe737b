// Truncated and corrupted updates: each fails with its text and leaves the
// document exactly as it was.
#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "crdt/encoding/reader.h"
#include "crdt/encoding/writer.h"

namespace vmq::crdt {
namespace {

// One struct of client 1 at clock 0 under root "t", with the given info byte
// and content bytes.
std::string root_item(uint8_t info, const std::string& content) {
  Writer w;
  w.write_var_uint(1);  // clients
  w.write_var_uint(1);  // structs
  w.write_var_uint(1);  // client
  w.write_var_uint(0);  // clock
  w.write_u8(info);
  w.write_var_uint(1);  // parent is a root
  w.write_string("t");
  w.write_bytes(content);
  w.write_var_uint(0);  // empty delete set
  return w.take();
}

std::string string_bytes(std::string_view s) {
  Writer w;
  w.write_string(s);
  return w.take();
}

std::string nested_any(int depth) {
  Writer w;
  w.write_var_uint(1);  // one value
  for (int i = 0; i < depth; ++i) {
    w.write_u8(117);  // array
    w.write_var_uint(1);
  }
  w.write_u8(126);  // null
  return w.take();
}

// A document with some history, to check that nothing changes.
std::unique_ptr<Doc> sample_doc() {
  auto doc = std::make_unique<Doc>(5);
  auto txn = doc->transact();
  TextRef t = doc->get_or_create_text("t");
  t.insert(*txn, 0, "hello", {{"bold", Any::boolean(true)}});
  t.remove_range(*txn, 1, 2);
  doc->get_or_create_map("m").set(*txn, "k", Any::integer(int64_t{1} << 60));
  return doc;
}

std::string valid_update() {
  auto doc = sample_doc();
  Doc other(6);
  {
    auto txn = other.transact();
    other.get_or_create_text("t").insert(*txn, 0, "peer text");
    other.get_or_create_map("m").set(*txn, "x", Any::array({Any::string("a"), Any::null()}));
    other.get_or_create_text("t").remove_range(*txn, 2, 3);
  }
  return encode_state_as_update(other);
}

void expect_refused(std::string_view bytes, std::string_view expected_prefix, const std::string& label) {
  auto doc = sample_doc();
  const std::string before = encode_state_as_update(*doc);
  const std::string error = apply_update_bytes(*doc, bytes);
  EXPECT_EQ(error.substr(0, expected_prefix.size()), expected_prefix) << label << ": " << error;
  EXPECT_EQ(encode_state_as_update(*doc), before) << label;
  EXPECT_FALSE(doc->has_pending()) << label;
}

TEST(Malformed, TableOfCorruptUpdates) {
  struct Row {
    std::string label;
    std::string bytes;
    std::string error;
  };
  const std::string eob1 = decode_text::end_of_buffer(1);
  const std::vector<Row> rows = {
      {"empty", "", eob1},
      {"three zero bytes", std::string(3, '\0'), std::string(kTrailingBytes)},
      {"valid plus a zero byte", valid_update() + std::string(1, '\0'), std::string(kTrailingBytes)},
      {"eleven-byte varint", std::string(10, '\xff') + "\x01", std::string(decode_text::kBadVarInt)},
      {"tenth varint byte too big", std::string(9, '\xff') + "\x02", std::string(decode_text::kBadVarInt)},
      {"unknown content ref", root_item(0x0b, ""), std::string(decode_text::kUnexpectedValue)},
      {"unknown any tag", root_item(0x08, "\x01\x50"), std::string(decode_text::kUnexpectedValue)},
      {"unknown type ref", root_item(0x07, "\x09"), std::string(decode_text::kUnexpectedValue)},
      {"bad JSON", root_item(0x02, "\x01" + string_bytes("{")), "JSON parsing error: "},
      {"bad embed JSON", root_item(0x05, string_bytes("[1,")), "JSON parsing error: "},
      {"invalid UTF-8", root_item(0x04, string_bytes("\xc3\x28")), "couldn't deserialize to target type of String"},
      {"doc options not an object", root_item(0x09, string_bytes("g") + "\x7e"),
       "couldn't deserialize to target type of Options"},
      {"empty string item", root_item(0x04, string_bytes("")), std::string(decode_text::kUnexpectedValue)},
      {"string past the end", root_item(0x04, "\x20" "abc"), decode_text::end_of_buffer(32)},
      {"any nesting too deep", root_item(0x08, nested_any(80)), "any value nesting exceeds 64 levels"},
      {"huge client count", "\x80\x80\x80\x80\x80\x40\x00\x00", "failed to allocate memory: "},
      {"huge struct count", "\x01\xff\xff\xff\xff\x0f\x01\x00", decode_text::end_of_buffer(4294967295u)},
      {"huge delete range count", std::string("\x00\x01\x01\xff\xff\x7f", 6), decode_text::end_of_buffer(2097151)},
      {"clock beyond the safe range", std::string("\x01\x01\x01\x80\x80\x80\x80\x80\x80\x80\x10\x00\x05\x00", 14),
       std::string(decode_text::kUnexpectedValue)},
  };
  for (const Row& row : rows) expect_refused(row.bytes, row.error, row.label);
}

TEST(Malformed, EveryTruncationFailsAndChangesNothing) {
  const std::string update = valid_update();
  for (size_t cut = 0; cut < update.size(); ++cut) {
    auto doc = sample_doc();
    const std::string before = encode_state_as_update(*doc);
    const std::string error = apply_update_bytes(*doc, std::string_view(update).substr(0, cut));
    EXPECT_FALSE(error.empty()) << "prefix " << cut;
    EXPECT_EQ(encode_state_as_update(*doc), before) << "prefix " << cut;
  }
  auto doc = sample_doc();
  EXPECT_EQ(apply_update_bytes(*doc, update), "");
}

TEST(Malformed, DecoderReportsItsReadPosition) {
  const std::string update = valid_update();
  const DecodeResult r = decode_update_v1(update + "xyz");
  ASSERT_TRUE(r.update);
  EXPECT_EQ(r.position, update.size());
  const DecodeResult empty = decode_update_v1(std::string(2, '\0'));
  ASSERT_TRUE(empty.update);
  EXPECT_EQ(empty.position, 2u);
  EXPECT_TRUE(empty.update->clients.empty());
}

TEST(Malformed, ParentThatIsNotATypeIsRefusedWhenApplied) {
  Doc doc(1);
  Writer w;
  w.write_var_uint(1);  // one client, two structs
  w.write_var_uint(2);
  w.write_var_uint(1);
  w.write_var_uint(0);
  w.write_u8(0x04);  // string under root "t"
  w.write_var_uint(1);
  w.write_string("t");
  w.write_string("x");
  w.write_u8(0x04);  // string whose parent is the string item <1#0>
  w.write_var_uint(0);
  w.write_var_uint(1);
  w.write_var_uint(0);
  w.write_string("y");
  w.write_var_uint(0);
  EXPECT_EQ(apply_update_bytes(doc, w.take()), "block parent <1#0> must be deleted or shared ref type. Type: 4");
}

TEST(Malformed, StateVectorRoundTripAndTruncation) {
  const StateVector sv = {{1, 5}, {uint64_t{1} << 63 | 7, 1u << 31}};
  const std::string bytes = encode_state_vector(sv);
  const StateVectorResult r = decode_state_vector(bytes);
  ASSERT_TRUE(r.vector);
  EXPECT_EQ(*r.vector, sv);
  EXPECT_EQ(r.position, bytes.size());
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(decode_state_vector(std::string_view(bytes).substr(0, cut)).vector) << cut;
}

}  // namespace
}  // namespace vmq::crdt
