// The compact JSON length of a structured-content record, measured by
// running the record's own writer over a sink that only counts: the size the
// export charges is, by construction, the length it later writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "edit/structured/content/content_json.h"
#include "json/writer.h"

namespace vmq::edit {

// Stores nothing; adds up the pieces it is given.
class CountingSink final : public json::ByteSink {
 public:
  bool write(std::string_view piece) override {
    total_ += piece.size();
    return true;
  }
  uint64_t total() const { return total_; }

 private:
  uint64_t total_ = 0;
};

template <typename T>
uint64_t json_size(const T& record) {
  CountingSink sink;
  json::Writer writer(sink);
  write_content_json(writer, record);
  writer.finish();
  return sink.total();
}

// The same length, measured faster for a walk that measures many records:
// the writer's quick staged path writes into `scratch`, whose block is kept
// between calls (allocated once per walk) and whose text is never copied.
template <typename T>
uint64_t json_size(const T& record, json::TextBuffer& scratch) {
  scratch.clear();
  {
    json::Writer writer(scratch);
    write_content_json(writer, record);
    writer.finish();
  }
  return scratch.size();
}

// The length of `text` as the inside of a JSON string: 2 for the quotation
// mark, the backslash, backspace, tab, line feed, form feed and carriage
// return, 6 for the other bytes below 0x20, 1 for every other byte.
uint64_t escaped_text_length(std::string_view text);

}  // namespace vmq::edit
