/*
 * Adds up how many bytes a text takes inside a JSON string, using a table built at compile time.
 */
#include "edit/structured/content/json_size.h"

#include <array>

namespace vmq::edit {

namespace {

constexpr std::array<uint8_t, 256> kEscapedLength = [] {
  std::array<uint8_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = i < 0x20 ? 6 : 1;
  // Must follow the general fill: five of these bytes lie below 0x20 and would otherwise count 6.
  for (unsigned char c : {'"', '\\', '\b', '\t', '\n', '\f', '\r'}) table[c] = 2;
  return table;
}();

}  // namespace

uint64_t escaped_text_length(std::string_view text) {
  uint64_t total = 0;
  for (unsigned char c : text) total += kEscapedLength[c];
  return total;
}

}  // namespace vmq::edit
