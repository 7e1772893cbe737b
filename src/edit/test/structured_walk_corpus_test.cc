// The structured walk over every shared corpus deck, every include on, at
// the limits' extremes: never past maxBytes, the same on a second walk,
// readable back to the very text it wrote, and the same whether it reads
// the deck document or the snapshot of the package it was opened from.
#include <gtest/gtest.h>

#include <string>

#include "edit/session/open_from_bytes.h"
#include "edit/structured/content/content_json.h"
#include "edit/structured/export_options.h"
#include "edit/structured/markdown/content_validation.h"
#include "edit/structured/walk/structured_walk.h"
#include "edit/test/corpus_decks.h"

namespace vmq::edit {
namespace {

CheckedExportOptions all_included(uint64_t max_bytes, uint64_t max_blocks) {
  CheckedExportOptions options;
  options.max_bytes = max_bytes;
  options.max_blocks = max_blocks;
  options.include_hidden_slides = options.include_hidden_shapes = true;
  options.include_notes = options.include_comments = true;
  return options;
}

TEST(StructuredWalkCorpus, EveryDeckStaysWithinItsLimits) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  const std::pair<uint64_t, uint64_t> limits[] = {
      {kMaxMaxBytes, kMaxMaxBlocks}, {1024, kDefaultMaxBlocks}, {65536, kDefaultMaxBlocks},
      {kDefaultMaxBytes, 1},         {kDefaultMaxBytes, 100}};
  for (const auto& path : decks) {
    std::vector<uint8_t> bytes = testing::read_bytes(path);
    EditResult<SessionPtr> session = open_session_from_bytes(bytes, pptx::ParseLimits{}, 1);
    if (!session) continue;  // the loader's refusals are its own tests
    std::vector<std::string> texts;
    for (const auto& [max_bytes, max_blocks] : limits) {
      CheckedExportOptions options = all_included(max_bytes, max_blocks);
      EditResult<PptxStructuredContent> content = walk_structured_content(**session, options, AnchorScope::Snapshot);
      ASSERT_TRUE(content.ok()) << path << ": " << fmt_edit_error(content.error());
      std::string text = content_json_text(*content);
      EXPECT_LE(text.size(), max_bytes) << path;
      // The export's own content always passes the Markdown checks.
      std::optional<ExportFailure> invalid = validate_markdown_content(*content);
      EXPECT_FALSE(invalid.has_value()) << path << ": " << (invalid ? invalid->message : "");
      texts.push_back(text);
      if (max_bytes != kMaxMaxBytes) continue;
      EditResult<PptxStructuredContent> again = walk_structured_content(**session, options, AnchorScope::Snapshot);
      ASSERT_TRUE(again.ok());
      EXPECT_EQ(content_json_text(*again), text) << path;
      auto read = read_structured_content(text);
      ASSERT_TRUE(read.ok()) << path << ": " << read.error().text();
      EXPECT_EQ(content_json_text(*read), text) << path;
    }
    // Those walks read the package's snapshot; with the deck document built
    // the walk reads its rows, and must find the very same content.
    ASSERT_FALSE((*session)->has_document());
    (*session)->doc();
    for (size_t i = 0; i < std::size(limits); ++i) {
      CheckedExportOptions options = all_included(limits[i].first, limits[i].second);
      EditResult<PptxStructuredContent> content = walk_structured_content(**session, options, AnchorScope::Snapshot);
      ASSERT_TRUE(content.ok()) << path << ": " << fmt_edit_error(content.error());
      EXPECT_EQ(content_json_text(*content), texts[i]) << path << " at limit " << i;
    }
  }
}

}  // namespace
}  // namespace vmq::edit
