// Helpers of the JSON tests: the outcome of a read as one comparable text.
#pragma once

#include <string>
#include <string_view>

#include "json/codec.h"

namespace vmq::json::testing {

// The error text of reading `text` as T from bytes, or "ok: " and the value
// written back compactly.
template <typename T>
std::string outcome(std::string_view text) {
  auto r = from_bytes<T>(text);
  if (!r.ok()) return r.error().text();
  return "ok: " + to_json(*r);
}

// The same through the buffered step: the text is gathered into a Value
// first, then T is read from it.
template <typename T>
std::string buffered_outcome(std::string_view text) {
  auto v = from_bytes<Value>(text);
  if (!v.ok()) return "syntax: " + v.error().text();
  auto r = from_value<T>(*v);
  if (!r.ok()) return r.error().text();
  return "ok: " + to_json(*r);
}

}  // namespace vmq::json::testing
