#include "json/value.h"

#include "json/detail/unexpected.h"
#include "json/writer.h"

namespace vmq::json {

const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  for (const Member& m : as_object()) {
    if (m.first == key) return &m.second;
  }
  return nullptr;
}

std::string Value::unexpected() const {
  switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::U64: return "integer `" + std::to_string(as_u64()) + "`";
    case Kind::I64: return "integer `" + std::to_string(as_i64()) + "`";
    case Kind::F64: return "floating point `" + format_f64(as_f64()) + "`";
    case Kind::String: return detail::unexpected_string(as_string());
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
  }
  return {};
}

}  // namespace vmq::json
