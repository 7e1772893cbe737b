#include <gtest/gtest.h>

#include "edit/comments/comment_guid.h"
#include "edit/session/sha256_digest.h"

namespace vmq::edit {
namespace {

TEST(DeriveCommentGuid, KnownDigests) {
  EXPECT_EQ(derive_comment_guid("abc"), "{BA7816BF-8F01-CFEA-4141-40DE5DAE2223}");
  EXPECT_EQ(derive_comment_guid(""), "{E3B0C442-98FC-1C14-9AFB-F4C8996FB924}");
  EXPECT_EQ(derive_comment_guid("comment:0:1"), derive_comment_guid("comment:0:1"));
  EXPECT_NE(derive_comment_guid("comment:0:1"), derive_comment_guid("comment:0:2"));
}

TEST(Sha256Hex, LowercaseFingerprint) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vmq::edit
