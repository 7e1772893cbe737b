/*
 * Feeds hand-made byte strings to the peer state vector reader and checks the exact refusal texts,
 * the entries read, and agreement with the encoder. The bytes are an entry count followed by
 * client and clock pairs, all as variable-length integers, which varuint builds for values too
 * long to write by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "crdt/update/update.h"
#include "edit/update/state_vector_reader.h"

namespace vmq::edit {
namespace {

// Writes seven bits at a time, lowest first, with the high bit set on all but the last byte: 300
// becomes AC 02. The do-while makes zero come out as one byte rather than none.
std::string varuint(uint64_t value) {
  std::string out;
  do {
    uint8_t byte = value & 0x7f;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (value != 0);
  return out;
}

// Some inputs break more than one rule, and the expected reason shows which check comes first. A
// lone count of 65537 has no payload either, but must be refused for the limit.
TEST(PeerStateVector, RefusalsInTheirOrder) {
  const struct {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"empty", "", "state vector is empty"},
      {"count cut short", "\x80", "invalid state vector entry count"},
      {"count of 2^32", "\x80\x80\x80\x80\x10", "invalid state vector entry count"},
      {"count past five bytes", "\x80\x80\x80\x80\x80\x01", "invalid state vector entry count"},
      {"count over the limit", varuint(65537) + std::string(200000, '\x01'),
       "state vector contains 65537 entries, exceeds the 65536-entry limit"},
      {"limit checked before the payload", varuint(65537), "state vector contains 65537 entries, exceeds the 65536-entry limit"},
      {"count over the payload", "\x03\x01\x01", "state vector entry count exceeds its payload"},
      {"clock of 2^32", "\x01\x05" + varuint(uint64_t{1} << 32), "failed to decode variable length integer"},
      {"entry cut short", "\x01\x85\x85",
       "while trying to read more data (expected: 1 bytes), an unexpected end of buffer was reached"},
      {"trailing", std::string("\x01\x05\x07\x00", 4), "state vector contains trailing bytes"},
  };
  for (const auto& c : cases) {
    auto read = read_peer_state_vector(c.bytes);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error().kind, EditErrorKind::CrdtStateVector) << c.name;
    EXPECT_EQ(read.error().text, c.reason) << c.name;
    EXPECT_EQ(fmt_edit_error(read.error()), "invalid vmq-crdt state vector: " + c.reason) << c.name;
  }
}

TEST(PeerStateVector, FullClientIdsLaterEntriesWinAndTheLimitItself) {
  const uint64_t big = uint64_t{1} << 60;
  // Client 5 comes twice, with clocks 1 and 9, so three entries read as two and the later clock
  // stays.
  auto read = read_peer_state_vector("\x03" + varuint(big) + varuint(7) + "\x05\x01" + "\x05\x09");
  ASSERT_TRUE(read.ok()) << fmt_edit_error(read.error());
  EXPECT_EQ(*read, (crdt::StateVector{{5, 9}, {big, 7}}));
  // The writer keeps the full id, so the two agree past 2^53.
  EXPECT_EQ(*read_peer_state_vector(crdt::encode_state_vector(*read)), *read);
  EXPECT_EQ(crdt::encode_state_vector({{big, 7}}), "\x01" + varuint(big) + "\x07");

  std::string limit = varuint(65536);
  // Exactly 65536 distinct clients must pass, one fewer than the count refused above.
  for (uint64_t client = 1; client <= 65536; ++client) limit += varuint(client) + "\x01";
  auto full = read_peer_state_vector(limit);
  ASSERT_TRUE(full.ok()) << fmt_edit_error(full.error());
  EXPECT_EQ(full->size(), 65536u);
  // The length is given because the literal alone would end at its NUL and make an empty string. A
  // count of zero is a valid empty vector, while no bytes at all are refused.
  EXPECT_TRUE(read_peer_state_vector(std::string("\x00", 1))->empty());
}

}  // namespace
}  // namespace vmq::edit
