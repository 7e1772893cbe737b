// Every shared corpus deck reads out whole and answers searches, and a batch
// replacing one word per story applies, counts as one undo step and comes
// back to the same read-out after undo; the snapshot kept after it reads as
// the deck does. Skips without the corpus.
#include <gtest/gtest.h>

#include <string>

#include "edit/batch/batch_edits.h"
#include "edit/session/open_session.h"
#include "edit/snapshot/same_records.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/test/corpus_decks.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {
namespace {

TEST(BatchCorpus, ReadOutSearchAndABatchRoundTrip) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  for (const auto& path : decks) {
    const auto bytes = testing::read_bytes(path);
    auto loaded = pptx::load::parse_package(bytes, pptx::ParseLimits{});
    auto* package = std::get_if<pptx::PptxPackage>(&loaded);
    if (package == nullptr) continue;
    auto opened = open_session(std::move(*package), 2);
    ASSERT_TRUE(opened.ok()) << path;
    EditSession& s = **opened;
    auto read = read_content(s, ReadRequest{});
    ASSERT_TRUE(std::holds_alternative<ReadContent>(read)) << path.filename();
    const ReadContent& content = std::get<ReadContent>(read);
    const std::string before = read_content_answer(content);
    for (const char* text : {"e", "the", "\n", "\xE2\x80\xA2"}) {
      auto found = find_text(s, FindRequest{text, std::nullopt, 10000});
      EXPECT_TRUE(std::holds_alternative<FoundText>(found)) << path.filename();
    }
    // One step per story: its first character replaced by itself doubled.
    EditRequest request;
    request.expectVersion = version_token(s);
    for (const StoryContent& story : content.stories) {
      if (request.steps.size() == kMaxBatchSteps) break;
      const ProjectedParagraph& first = story.paragraphs.front();
      if (first.end == first.start || !first.editable || !first.fields.empty()) continue;
      const std::string head = story.text.substr(0, 1);
      if (static_cast<unsigned char>(head[0]) >= 0x80 || head == "\n" || head == "\t") continue;
      request.steps.push_back(
          ReplaceTextStep{TextRange{story.slideId, story.shapeId, story.storyId, 0, 1}, head + head, TextGuard{head}});
    }
    if (request.steps.empty()) continue;
    bool applied = false;
    auto answer = apply_edits(s, request, applied);
    ASSERT_TRUE(answer.ok()) << path.filename() << ": " << fmt_edit_error(answer.error());
    ASSERT_TRUE(applied) << path.filename() << ": " << *answer;
    // The snapshot kept for the new version (the fork's touched slides in
    // the old snapshot) is what reading the deck afresh gives.
    auto kept = shared_snapshot(s);
    auto fresh = snapshot_deck(s);
    ASSERT_TRUE(kept.ok() && fresh.ok()) << path.filename();
    EXPECT_TRUE(same_snapshot(**kept, *fresh)) << path.filename();
    ASSERT_TRUE(undo_step(s).ok());
    auto again = read_content(s, ReadRequest{});
    ASSERT_TRUE(std::holds_alternative<ReadContent>(again));
    ReadContent restored = std::move(std::get<ReadContent>(again));
    restored.version = content.version;
    EXPECT_EQ(read_content_answer(restored), before) << path.filename();
  }
}

}  // namespace
}  // namespace vmq::edit
