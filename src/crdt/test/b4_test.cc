// The B4 editing trace applied locally must give the same text as the
// reference update of its result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "crdt/crdt.h"
#include "crdt/encoding/reader.h"

namespace vmq::crdt {
namespace {

std::string read_shared(const char* name) {
  std::ifstream in(std::string(VMQ_REPO_ROOT) + "/../shared/crdt/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(B4, TraceMatchesReferenceUpdateAndRoundTrips) {
  const std::string trace = read_shared("b4-editing-trace.bin");
  const std::string reference = read_shared("b4-update.bin");
  if (trace.empty() || reference.empty()) GTEST_SKIP() << "B4 data not found";
  Doc doc(1);
  TextRef text = doc.get_or_create_text("text");
  Reader in(trace);
  const uint64_t count = in.read_var_uint();
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    const uint8_t tag = in.read_u8();
    const uint64_t index = in.read_var_uint();
    auto txn = doc.transact();
    if (tag == 1) text.insert(*txn, index, in.read_string());
    else text.remove_range(*txn, index, in.read_var_uint());
  }
  ASSERT_TRUE(in.ok()) << in.error();
  Doc loaded(2);
  ASSERT_EQ(apply_update_bytes(loaded, reference), "");
  EXPECT_EQ(text.length(), 104852u);
  EXPECT_EQ(text.to_u16string(), loaded.get_or_create_text("text").to_u16string());
  const std::string state = encode_state_as_update(doc);
  EXPECT_LE(state.size(), 311038u);
  // Our own encoding reads back to the same text and re-encodes identically.
  Doc copy(3);
  ASSERT_EQ(apply_update_bytes(copy, state), "");
  EXPECT_EQ(copy.get_or_create_text("text").to_u16string(), text.to_u16string());
  EXPECT_EQ(encode_state_as_update(copy), state);
}

}  // namespace
}  // namespace vmq::crdt
