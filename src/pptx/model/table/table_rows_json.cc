#include "pptx/model/table/table_rows_json.h"

#include <utility>

#include "json/describe.h"
#include "pptx/model/text/text_body_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace px = vmq::pptx;

namespace vmq::pptx::rows_json {

// Alternatives tried in order: the full form, then the plain form.
struct RowChoice : std::variant<TableRow, std::vector<TextBody>> {
  using variant::variant;
};
struct StoredRowChoice : std::variant<TableRow, std::vector<TextBody>> {
  using variant::variant;
};

template <typename Choice>
TableRow to_row(Choice&& choice) {
  if (auto* row = std::get_if<TableRow>(&choice)) return std::move(*row);
  TableRow row;
  for (TextBody& body : std::get<std::vector<TextBody>>(choice)) {
    row.cells.emplace_back();
    row.cells.back().text = std::move(body);
  }
  return row;
}

}  // namespace vmq::pptx::rows_json

namespace rj = vmq::pptx::rows_json;
VMQ_JSON_DECLARE(rj::RowChoice)
VMQ_JSON_DECLARE(rj::StoredRowChoice)

namespace vmq::json {
template <>
struct Describe<rj::RowChoice> {
  static constexpr auto shape = untagged<rj::RowChoice>("Row");
};
template <>
struct Describe<rj::StoredRowChoice> {
  static constexpr auto shape = untagged<rj::StoredRowChoice>("StoredRow");
};
}  // namespace vmq::json

VMQ_JSON_DEFINE(rj::RowChoice)
VMQ_JSON_DEFINE(rj::StoredRowChoice)

namespace vmq::pptx {

bool read_table_rows(json::FieldReader& reader, std::vector<TableRow>& rows) {
  std::vector<rj::RowChoice> choices;
  if (!reader.read(choices)) return false;
  rows.reserve(choices.size());
  for (rj::RowChoice& choice : choices) rows.push_back(rj::to_row(std::move(choice)));
  return true;
}

bool write_table_rows(json::Writer& writer, const std::vector<TableRow>& rows) {
  bool plain = true;
  for (const TableRow& row : rows) {
    if (!is_plain_table_row(row)) {
      plain = false;
      break;
    }
  }
  if (!plain) return json::Codec<std::vector<TableRow>>::write(writer, rows);
  if (!writer.begin_array()) return false;
  for (const TableRow& row : rows) {
    if (!writer.begin_array()) return false;
    for (const TableCell& cell : row.cells) {
      if (!json::Codec<TextBody>::write(writer, cell.text)) return false;
    }
    if (!writer.end_array()) return false;
  }
  return writer.end_array();
}

json::Result<TableRow> read_stored_row(const json::Value& value) {
  auto choice = json::from_value<rj::StoredRowChoice>(value);
  if (!choice.ok()) return choice.error();
  return rj::to_row(std::move(choice).value());
}

}  // namespace vmq::pptx
