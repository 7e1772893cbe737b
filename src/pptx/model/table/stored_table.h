// Streaming a stored table ("graphicJson" of a table frame) row by row,
// without building the Table: only the grid and one row are held at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "json/error.h"
#include "pptx/model/table/table.h"

namespace vmq::pptx {

// Error text when the row handler failed; its own failure is in the slot.
inline constexpr const char* kRowHandlerFailed = "the row handler failed";

enum class RowAnswer : uint8_t { GoOn, Stop, Failed };
// Receives the current grid, the row's index within its "rows" array and
// the row (handed over for good).
using StoredRowHandler = std::function<RowAnswer(const std::vector<int64_t>& grid, uint64_t index, TableRow&& row)>;

// Reads the object at the start of `text` (what follows it is the
// caller's business). `rows_delivered` grows by one per row handed over.
// A later "grid" replaces the earlier one; members other than "grid" and
// "rows" are skipped. Errors carry their position.
std::optional<json::Error> read_stored_table(std::string_view text, const StoredRowHandler& handler,
                                             uint64_t& rows_delivered);

// The caller-facing context: a handler with the caller's own error type,
// the slot for its failure and the row counter.
template <typename E>
struct StoredTableContext {
  std::function<std::variant<bool, E>(const std::vector<int64_t>& grid, uint64_t index, TableRow&& row)> on_row;
  std::optional<E> failure;
  uint64_t rows_delivered = 0;
};

template <typename E>
std::optional<json::Error> read_stored_table(std::string_view text, StoredTableContext<E>& context) {
  StoredRowHandler handler = [&context](const std::vector<int64_t>& grid, uint64_t index, TableRow&& row) {
    std::variant<bool, E> answer = context.on_row(grid, index, std::move(row));
    if (auto* go_on = std::get_if<bool>(&answer)) return *go_on ? RowAnswer::GoOn : RowAnswer::Stop;
    context.failure = std::move(std::get<E>(answer));
    return RowAnswer::Failed;
  };
  return read_stored_table(text, handler, context.rows_delivered);
}

}  // namespace vmq::pptx
