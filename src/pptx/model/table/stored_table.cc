#include "pptx/model/table/stored_table.h"

#include <utility>

#include "json/describe.h"
#include "json/text_source.h"
#include "pptx/model/table/table_rows_json.h"

namespace vmq::pptx {
namespace {

// Streams one "rows" array; after a Stop the rest is scanned, not read.
bool stream_rows(json::TextSource& s, const std::vector<int64_t>& grid, const StoredRowHandler& handler,
                 uint64_t& delivered) {
  int c = s.peek_ws();
  if (c != '[') {
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.invalid_type_here("table rows");
  }
  if (!s.enter()) return false;
  bool first = true;
  bool ok = true;
  bool wanted = true;
  for (uint64_t index = 0;; ++index) {
    int r = s.next_element(first);
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    if (!wanted) {
      if (!s.skip_value()) {
        ok = false;
        break;
      }
      continue;
    }
    json::Value element;
    if (!s.buffer_value(element)) {
      ok = false;
      break;
    }
    auto row = read_stored_row(element);
    if (!row.ok()) {
      ok = s.fail_custom(row.error().message);
      break;
    }
    ++delivered;
    RowAnswer answer = handler(grid, index, std::move(row).value());
    if (answer == RowAnswer::Failed) {
      ok = s.fail_custom(kRowHandlerFailed);
      break;
    }
    wanted = answer == RowAnswer::GoOn;
  }
  s.leave();
  return s.end_array(ok);
}

bool stream_table(json::TextSource& s, const StoredRowHandler& handler, uint64_t& delivered) {
  int c = s.peek_ws();
  if (c != '{') {
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.invalid_type_here("a stored table");
  }
  if (!s.enter()) return false;
  std::vector<int64_t> grid;
  bool first = true;
  bool ok = true;
  for (;;) {
    std::string_view key;
    int r = s.next_key(first, key);
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    if (key == "grid") {
      std::vector<int64_t> replacement;
      if (!s.object_colon() || !json::Codec<std::vector<int64_t>>::read(s, replacement)) {
        ok = false;
        break;
      }
      grid = std::move(replacement);
    } else if (key == "rows") {
      if (!s.object_colon() || !stream_rows(s, grid, handler, delivered)) {
        ok = false;
        break;
      }
    } else if (!s.object_colon() || !s.skip_value()) {
      ok = false;
      break;
    }
  }
  s.leave();
  return s.end_object(ok);
}

}  // namespace

std::optional<json::Error> read_stored_table(std::string_view text, const StoredRowHandler& handler,
                                             uint64_t& rows_delivered) {
  json::Error error;
  json::TextSource source(text, false, error);
  if (stream_table(source, handler, rows_delivered)) return std::nullopt;
  source.fix_position();
  return error;
}

}  // namespace vmq::pptx
