// The structured walk over every shared corpus deck, every include on, at
// the limits' extremes: never past maxBytes, the same on a second walk,
// readable back to the very text it wrote, and the same whether it reads
// the deck document or the snapshot of the package it was opened from; its
// Markdown keeps to the Markdown byte limits the same way.
#include <gtest/gtest.h>

#include <string>

#include "edit/session/open_from_bytes.h"
#include "edit/structured/content/content_json.h"
#include "edit/structured/export_options.h"
#include "edit/structured/markdown/content_validation.h"
#include "edit/structured/markdown/markdown_render.h"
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

// The deck's Markdown at the top limit and two small ones: it fits, repeats,
// and equals the Markdown of the exported content read back from its text.
void expect_markdown_within_limits(const std::string& path, const PptxStructuredContent& content,
                                   const std::string& content_text) {
  auto read = read_structured_content(content_text);
  ASSERT_TRUE(read.ok()) << path << ": " << read.error().text();
  for (uint32_t max_bytes : {static_cast<uint32_t>(kMaxMaxBytes), 1024u, 65536u}) {
    auto markdown = render_markdown(content, max_bytes);
    const auto* result = std::get_if<MarkdownExport>(&markdown);
    ASSERT_NE(result, nullptr) << path << ": " << std::get<ExportFailure>(markdown).message;
    EXPECT_LE(result->markdown.size(), max_bytes) << path;
    EXPECT_EQ(render_markdown(content, max_bytes), markdown) << path << " repeated at " << max_bytes;
    EXPECT_EQ(render_markdown(*read, max_bytes), markdown) << path << " from its text at " << max_bytes;
  }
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
      expect_markdown_within_limits(path, *content, text);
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
