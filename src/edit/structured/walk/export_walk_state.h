// The state of one structured export: the records' byte and block budget,
// the step counter, the diagnostics admitted so far and what the walk reads
// from (the deck through its reader, and the package model). Every record
// passes `admit` (or `charge` for a record that fills a counted null) before
// it is added; once a limit is reached `stopped` is set and nothing more is
// admitted.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "edit/structured/content/content_records.h"
#include "edit/structured/content/json_size.h"
#include "edit/structured/content/written_content.h"
#include "edit/structured/export_options.h"
#include "edit/structured/walk/export_deck_reader.h"
#include "edit/text_edits/story_offsets.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

inline constexpr uint64_t kMaxExportSteps = 4'000'000;
inline constexpr size_t kMaxDiagnostics = 1'000;
inline constexpr uint64_t kMaxDiagnosticsPerCode = 100;

struct ExportWalkState {
  ExportWalkState(ExportDeckReader& reader, const pptx::PptxPackage& deck_package, const CheckedExportOptions& checked)
      : deck(reader), package(deck_package), options(checked), max_blocks(checked.max_blocks) {}

  ExportDeckReader& deck;
  const pptx::PptxPackage& package;
  const CheckedExportOptions& options;

  std::vector<ExportDiagnostic> diagnostics;
  uint64_t byte_budget = 0;
  uint64_t bytes_used = 0;
  uint64_t max_blocks = 0;
  uint64_t blocks_used = 0;
  uint64_t steps = 0;
  bool stopped = false;
  std::array<uint64_t, kDiagnosticCodeCount> code_counts{};
  std::map<std::string, std::optional<std::string>, std::less<>> part_hashes;
  std::set<std::string, std::less<>> reported_parts;
  std::set<DiagnosticCode> once_codes;
  uint64_t hidden_shapes_skipped = 0;
  // Where admitted records are written to be measured.
  json::TextBuffer size_scratch;
  // Kept texts of admitted paragraphs, when the caller asked for them.
  WrittenContent* written = nullptr;
  uint64_t table_rows_read = 0;

  // One counted visit; false (and stopped) past the step limit.
  bool step() {
    if (stopped) return false;
    if (steps >= kMaxExportSteps) {
      stopped = true;
      return false;
    }
    ++steps;
    return true;
  }

  // Takes `size` more bytes (plus a separator when the receiving list is
  // not empty) and, for a block, one more block; false (and stopped) when
  // that does not fit.
  bool take(uint64_t size, bool separator, bool block) {
    uint64_t need = bytes_used + size + (separator ? 1 : 0);
    bool blocks_fit = block ? blocks_used + 1 <= max_blocks : blocks_used <= max_blocks;
    if (stopped || need > byte_budget || !blocks_fit) {
      stopped = true;
      return false;
    }
    bytes_used = need;
    if (block) ++blocks_used;
    return true;
  }

  // Admits a record into `list`; taken by reference so that it is moved
  // once, into its place.
  template <typename T>
  bool admit(std::vector<T>& list, std::type_identity_t<T>&& record, bool block) {
    if (!take(json_size(record, size_scratch), !list.empty(), block)) return false;
    list.push_back(std::move(record));
    return true;
  }

  // A paragraph, admitted as `admit` does; when texts are kept, it is
  // measured where its text is kept.
  bool admit_paragraph(std::vector<ExportParagraph>& list, ExportParagraph&& record) {
    if (!written || !written->keep_paragraphs) return admit(list, std::move(record), true);
    json::TextBuffer& text = written->text;
    size_t at = text.size();
    {
      json::Writer writer(text);
      write_content_json(writer, record);
    }
    // A text that does not fit stays past the last piece, unused.
    if (!take(text.size() - at, !list.empty(), true)) return false;
    list.push_back(std::move(record));
    written->pieces.push_back(WrittenContent::Piece{&list.back(), at, text.size() - at});
    return true;
  }

  // A record that replaces a null its parent was charged with: its size
  // less the four bytes of "null".
  template <typename T>
  bool admit_in_place(std::optional<T>& slot, std::type_identity_t<T>&& record, bool block) {
    uint64_t size = json_size(record, size_scratch);
    if (!take(size > 4 ? size - 4 : 0, false, block)) return false;
    slot = std::move(record);
    return true;
  }

  // The SHA-256 of a source part, computed once per export; none when the
  // package holds no such part.
  const std::optional<std::string>& part_sha256(std::string_view part);
};

// The diagnostic push rule: nothing once stopped or at 1,000 entries; per
// code 100 kept, the 101st replaced by a note that more were omitted, the
// rest dropped; one that does not fit the budget stops the export.
void push_diagnostic(ExportWalkState& state, DiagnosticCode code, DiagnosticSeverity severity,
                     std::optional<PptxAnchor> anchor, std::string message);

// The note appended to a truncated export, outside the budget its room was
// reserved in.
ExportDiagnostic make_stop_note();

// A range anchor over one story.
inline PptxAnchor make_range_anchor(std::string_view slide_id, std::string_view shape_id, std::string_view story_id,
                                    uint32_t start, uint32_t end) {
  return TextRange{std::string(slide_id), std::string(shape_id), std::string(story_id), start, end};
}

bool string_list_contains(std::string_view text, const std::vector<std::string>& list);

// UTF-16 code units of UTF-8 text, as an anchor offset.
inline uint32_t utf16_units(std::string_view utf8) {
  uint64_t units = utf16_length(utf8);
  return units > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(units);
}

}  // namespace vmq::edit
