#include <gtest/gtest.h>

#include "crdt/crdt.h"
#include "edit/error/edit_error.h"
#include "edit/schema/deck_schema.h"
#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

std::string some_update() {
  crdt::Doc source(kBootstrapClientId);
  {
    auto txn = source.transact("pptx:bootstrap");
    source.get_or_create_map(kMetaRoot).set(*txn, "schemaVersion", crdt::Any::number(kSchemaVersion));
  }
  return crdt::encode_state_as_update(source);
}

TEST(DecodeUpdate, Failures) {
  const std::string valid = some_update();
  const struct {
    std::string bytes;
    const char* failure;  // nullptr: decodes
  } cases[] = {
      {std::string("\0\0", 2), nullptr},
      {valid, nullptr},
      {std::string("\0\0\0", 3), "update contains trailing bytes"},
      {valid + std::string(1, '\0'), "update contains trailing bytes"},
      {"", "while trying to read more data (expected: 1 bytes), an unexpected end of buffer was reached"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_update(c.bytes);
    if (c.failure == nullptr) {
      EXPECT_TRUE(std::holds_alternative<crdt::DecodedUpdate>(decoded));
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
      EXPECT_EQ(std::get<std::string>(decoded), c.failure);
    }
  }
}

TEST(HydrateDocument, EmptyUpdateCreatesTheSixRoots) {
  crdt::Doc doc(1);
  EXPECT_FALSE(hydrate_document(doc, std::string("\0\0", 2)).has_value());
  EXPECT_EQ(doc.root_names(), (std::vector<std::string>{"pptx:comments", "pptx:meta", "pptx:shapes",
                                                        "pptx:slide-order", "pptx:slides", "pptx:stories"}));
  EXPECT_TRUE(doc.state_vector().empty());
}

TEST(HydrateDocument, CopiesContentUnderOneOrigin) {
  crdt::Doc doc(1);
  std::vector<std::string> origins;
  doc.observe_after_transaction([&](const crdt::TransactionEvent& e) { origins.push_back(e.transaction.origin()); });
  ASSERT_FALSE(hydrate_document(doc, some_update()).has_value());
  EXPECT_EQ(origins, std::vector<std::string>{"pptx:hydrate"});
  auto version = doc.get_or_create_map(kMetaRoot).get("schemaVersion");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->any.as_number(), 2.2);
}

TEST(HydrateDocument, RefusedBytesLeaveTheDocumentUntouched) {
  crdt::Doc doc(1);
  auto status = hydrate_document(doc, std::string("\0\0\0", 3));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(fmt_edit_error(*status), "invalid vmq-crdt update: update contains trailing bytes");
  EXPECT_TRUE(doc.root_names().empty());
}

}  // namespace
}  // namespace vmq::edit
