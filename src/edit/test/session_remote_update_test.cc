#include <gtest/gtest.h>

#include <string>

#include "crdt/crdt.h"
#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/open_session.h"
#include "edit/session/remote_update.h"
#include "edit/update/peer_guard.h"

namespace vmq::edit {
namespace {

pptx::PptxPackage one_slide(uint32_t slide_number) {
  pptx::PptxPackage package;
  package.presentation.slides.push_back({slide_number, "rId2", "ppt/slides/slide1.xml"});
  pptx::Slide slide;
  slide.part_path = "ppt/slides/slide1.xml";
  package.slides.push_back(slide);
  return package;
}

SessionPtr opened(uint32_t slide_number, const std::string& fingerprint, uint64_t client) {
  auto session = open_session(one_slide(slide_number), fingerprint, client);
  EXPECT_TRUE(session.ok()) << (session.ok() ? "" : fmt_edit_error(session.error()));
  return session.ok() ? std::move(*session) : nullptr;
}

TEST(RemoteUpdate, ReplicasOfTheSameBytesConverge) {
  const std::string fp(64, 'a');
  auto mine = opened(256, fp, 1), theirs = opened(256, fp, 2);
  ASSERT_TRUE(mine && theirs);
  {
    auto txn = begin_origin_transaction(*theirs, OriginKind::Local);
    ASSERT_TRUE(txn.ok());
    theirs->doc().get_or_create_map(kMetaRoot).set(**txn, "commentFlavor", crdt::Any::string("modern"));
  }
  ASSERT_FALSE(apply_remote_update(*mine, *cached_full_update(*theirs)).has_value());
  EXPECT_EQ(mine->version(), 1u);
  auto meta = root_map(mine->doc(), kMetaRoot);
  EXPECT_EQ(meta->get("commentFlavor")->any.as_string(), "modern");
  EXPECT_EQ(mine->doc().state_vector(), theirs->doc().state_vector());
}

TEST(RemoteUpdate, RefusalsLeaveTheDeckAlone) {
  const std::string fp(64, 'a');
  auto mine = opened(256, fp, 1);
  auto other_bytes = opened(256, std::string(64, 'b'), 2);
  auto other_deck = opened(999, std::string(64, 'c'), 3);
  ASSERT_TRUE(mine && other_bytes && other_deck);
  const std::string full = *cached_full_update(*mine);
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"trailing bytes", full + std::string(1, '\0'), "update contains trailing bytes"},
      {"other bytes, same layout", *cached_full_update(*other_bytes), std::string(kForeignFingerprint)},
      {"other deck", *cached_full_update(*other_deck), std::string(kForeignFingerprint)},
      {"empty", std::string(),
       "while trying to read more data (expected: 1 bytes), an unexpected end of buffer was reached"},
  };
  for (const auto& c : cases) {
    auto status = apply_remote_update(*mine, c.bytes);
    ASSERT_TRUE(status.has_value()) << c.name;
    EXPECT_EQ(status->kind, EditErrorKind::CrdtUpdate) << c.name;
    EXPECT_EQ(status->text, c.message) << c.name;
    EXPECT_EQ(*cached_full_update(*mine), full) << c.name;
    EXPECT_EQ(mine->version(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace vmq::edit
