// The lib0 binary form of Any values and their JSON text form (used by JSON,
// embed and format contents).
#pragma once

#include <string>
#include <string_view>

#include "crdt/encoding/reader.h"
#include "crdt/encoding/writer.h"
#include "crdt/value/any.h"

namespace vmq::crdt {

// Deepest nesting of arrays and objects a decoder accepts.
inline constexpr int kMaxAnyDepth = 64;

void write_any(Writer& out, const Any& value);
void write_any(SizeCounter& out, const Any& value);  // the length write_any gives
Any read_any(Reader& in);

// JSON.stringify-like text: undefined members are left out, undefined array
// elements and non-finite numbers become null, bytes become an object of
// index keys.
std::string any_to_json(const Any& value);
// Parses JSON text; numbers become Number. Returns false and sets error.
bool any_from_json(std::string_view text, Any* out, std::string* error);

// Shortest JavaScript-style text of a double ("1", "0.5", "1e+21").
std::string js_number_text(double value);

}  // namespace vmq::crdt
