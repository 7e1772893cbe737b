// Text a structured walk has written already. Every record is written once
// to be measured when it is admitted; a paragraph never changes after that,
// so its measured text can stand in the final text as it is. The pieces
// follow admission order, which is the order the content's writer meets
// the paragraphs (slides, shapes, stories, table cells, each in turn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "edit/structured/content/content_records.h"
#include "json/writer.h"

namespace vmq::edit {

struct WrittenContent {
  struct Piece {
    const ExportParagraph* record;  // where the admitted paragraph lives
    size_t at;
    size_t size;
  };
  // Paragraph texts end to end, when the walk keeps them.
  json::TextBuffer text;
  std::vector<Piece> pieces;
  bool keep_paragraphs = false;
  // The length the content's text was charged in all: room to reserve.
  uint64_t size = 0;
};

// The content's text as write_content_json writes it, each paragraph that
// is the next piece's record copied from that piece rather than written
// again (a paragraph that is not, say after the content was copied, is
// written as usual).
bool write_content_json(json::Writer& w, const PptxStructuredContent& v, const WrittenContent& written);

}  // namespace vmq::edit
