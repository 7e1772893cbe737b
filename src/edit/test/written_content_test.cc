// The export's final text copies the paragraph texts its walk kept: the
// same text as writing the content afresh, the charged length equal to the
// written one, and a paragraph that is not the kept piece's own record
// written as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/structured/content/content_json.h"
#include "edit/structured/content/written_content.h"
#include "edit/structured/structured_export.h"
#include "edit/test/corpus_decks.h"

namespace vmq::edit {
namespace {

std::string spliced_text(const PptxStructuredContent& content, const WrittenContent& written) {
  std::string out;
  json::Writer writer(out, json::Writer::Staged{});
  write_content_json(writer, content, written);
  writer.finish();
  return out;
}

size_t count_paragraphs(const std::vector<ExportShape>& shapes) {
  size_t count = 0;
  for (const ExportShape& shape : shapes) {
    for (const ExportStory& story : shape.stories) count += story.paragraphs.size();
    if (shape.table) {
      for (const ExportTableRow& row : shape.table->rows) {
        for (const ExportTableCell& cell : row.cells) count += cell.story ? cell.story->paragraphs.size() : 0;
      }
    }
    count += count_paragraphs(shape.children);
  }
  return count;
}

PptxExportOptions options_of(std::optional<uint32_t> max_bytes, std::optional<uint32_t> max_blocks, bool all) {
  PptxExportOptions options;
  options.maxBytes = max_bytes;
  options.maxBlocks = max_blocks;
  if (all) {
    options.includeHiddenSlides = options.includeHiddenShapes = true;
    options.includeNotes = options.includeComments = true;
  }
  options.includeFormatting = all;
  return options;
}

TEST(WrittenContent, CorpusTextsAreTheContentsOwnWithTheirChargedLength) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  const PptxExportOptions cases[] = {
      options_of(67'108'864, 1'000'000, true), options_of(std::nullopt, std::nullopt, false),
      options_of(1024, std::nullopt, true),    options_of(20'000, std::nullopt, true),
      options_of(std::nullopt, 7, true),       options_of(std::nullopt, 150, false)};
  for (const auto& path : decks) {
    std::vector<uint8_t> bytes = testing::read_bytes(path);
    for (size_t i = 0; i < std::size(cases); ++i) {
      WrittenExportOutcome outcome = export_written_from_bytes(bytes, cases[i]);
      auto* kept = std::get_if<WrittenExport>(&outcome);
      if (!kept) {
        EXPECT_TRUE(std::holds_alternative<ExportEngineFailure>(export_from_bytes(bytes, cases[i]))) << path;
        continue;
      }
      BytesExportOutcome plain = export_from_bytes(bytes, cases[i]);
      ASSERT_TRUE(std::holds_alternative<PptxStructuredContent>(plain)) << path;
      std::string expected = content_json_text(std::get<PptxStructuredContent>(plain));
      EXPECT_EQ(content_json_text(kept->content), expected) << path << " case " << i;
      EXPECT_EQ(spliced_text(kept->content, kept->written), expected) << path << " case " << i;
      EXPECT_EQ(kept->written.size, expected.size()) << path << " case " << i;
      size_t paragraphs = 0;
      for (const ExportSlide& slide : kept->content.slides) paragraphs += count_paragraphs(slide.shapes);
      EXPECT_EQ(kept->written.pieces.size(), paragraphs) << path << " case " << i;
    }
  }
}

PptxStructuredContent two_paragraphs() {
  ExportParagraph first;
  first.id = "s0.h0.t0.p0";
  first.paragraphId = "a";
  first.runs.push_back(ExportRun{TextRange{"256", "2", "story:2", 0, 2}, std::nullopt, std::nullopt,
                                 TextRunKind{"Hi"}});
  ExportParagraph second = first;
  second.id = "s0.h0.t0.p1";
  second.paragraphId = "b";
  ExportShape shape;
  shape.id = "s0.h0";
  shape.anchor = ShapeAnchor{"256", "2"};
  shape.stories.push_back(ExportStory{"s0.h0.t0", TextRange{"256", "2", "story:2", 0, 5}, {first, second}});
  ExportSlide slide;
  slide.id = "s0";
  slide.anchor = SlideAnchor{"256"};
  slide.shapes.push_back(std::move(shape));
  PptxStructuredContent content;
  content.slides.push_back(std::move(slide));
  return content;
}

// Kept texts {"kept":0} and {"kept":1}, the pieces naming `records`.
WrittenContent kept_texts(std::vector<const ExportParagraph*> records) {
  WrittenContent written;
  written.keep_paragraphs = true;
  {
    json::Writer writer(written.text);
    writer.raw_value("{\"kept\":0}{\"kept\":1}");
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i]) written.pieces.push_back({records[i], i * 10, 10});
  }
  return written;
}

TEST(WrittenContent, OnlyTheKeptRecordsOwnPieceStandsInItsPlace) {
  PptxStructuredContent content = two_paragraphs();
  const PptxStructuredContent copy = content;
  const std::vector<ExportParagraph>& paragraphs = content.slides[0].shapes[0].stories[0].paragraphs;
  const std::string plain = content_json_text(content);
  const std::string first = content_json_text(paragraphs[0]);
  const std::string second = content_json_text(paragraphs[1]);
  const size_t at = plain.find(first + "," + second);
  ASSERT_NE(at, std::string::npos);
  auto with = [&](std::string_view one, std::string_view two) {
    return plain.substr(0, at) + std::string(one) + "," + std::string(two) +
           plain.substr(at + first.size() + 1 + second.size());
  };
  struct Case {
    const char* name;
    const PptxStructuredContent* content;
    WrittenContent written;
    std::string expected;
  };
  Case cases[] = {
      {"no pieces", &content, kept_texts({}), plain},
      {"both, in order", &content, kept_texts({&paragraphs[0], &paragraphs[1]}), with("{\"kept\":0}", "{\"kept\":1}")},
      {"the second alone", &content, kept_texts({nullptr, &paragraphs[1]}), with(first, "{\"kept\":1}")},
      {"a copy's paragraphs are not the pieces' records", &copy, kept_texts({&paragraphs[0], &paragraphs[1]}), plain},
  };
  for (const Case& c : cases) EXPECT_EQ(spliced_text(*c.content, c.written), c.expected) << c.name;
}

}  // namespace
}  // namespace vmq::edit
