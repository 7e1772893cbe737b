#include "crdt/encoding/any_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vmq::crdt {

namespace {

enum AnyTag : uint8_t {
  kUndefined = 127,
  kNull = 126,
  kVarInt = 125,
  kFloat32 = 124,
  kFloat64 = 123,
  kBigInt = 122,
  kFalse = 121,
  kTrue = 120,
  kString = 119,
  kObject = 118,
  kArray = 117,
  kBytes = 116,
};

constexpr double kBits31 = 2147483647.0;

template <typename Out>
void write_number(Out& out, double v) {
  if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= kBits31) {
    out.write_u8(kVarInt);
    out.write_var_int(static_cast<int64_t>(v), std::signbit(v) && v == 0);
  } else if (std::isfinite(v) && static_cast<double>(static_cast<float>(v)) == v) {
    out.write_u8(kFloat32);
    out.write_f32(static_cast<float>(v));
  } else if (std::isinf(v)) {
    // An infinity survives the float32 round trip, so lib0 writes it short.
    out.write_u8(kFloat32);
    out.write_f32(static_cast<float>(v));
  } else {
    out.write_u8(kFloat64);
    out.write_f64(v);
  }
}

template <typename Out>
void write_any_at(Out& out, const Any& value, int depth) {
  switch (value.kind()) {
    case Any::Kind::Undefined:
      out.write_u8(kUndefined);
      return;
    case Any::Kind::Null:
      out.write_u8(kNull);
      return;
    case Any::Kind::Bool:
      out.write_u8(value.as_bool() ? kTrue : kFalse);
      return;
    case Any::Kind::Number:
      write_number(out, value.as_number());
      return;
    case Any::Kind::Integer:
      out.write_u8(kBigInt);
      out.write_i64_be(value.as_integer());
      return;
    case Any::Kind::String:
      out.write_u8(kString);
      out.write_string(value.as_string());
      return;
    case Any::Kind::Bytes:
      out.write_u8(kBytes);
      out.write_buffer(value.as_string());
      return;
    case Any::Kind::Array:
      out.write_u8(kArray);
      out.write_var_uint(value.as_array().size());
      for (const Any& element : value.as_array()) write_any_at(out, element, depth + 1);
      return;
    case Any::Kind::Object:
      out.write_u8(kObject);
      out.write_var_uint(value.as_object().size());
      for (const auto& [key, element] : value.as_object()) {
        out.write_string(key);
        write_any_at(out, element, depth + 1);
      }
      return;
  }
}

Any read_any_at(Reader& in, int depth) {
  if (depth > kMaxAnyDepth) {
    in.fail("any value nesting exceeds " + std::to_string(kMaxAnyDepth) + " levels");
    return {};
  }
  const uint8_t tag = in.read_u8();
  if (!in.ok()) return {};
  switch (tag) {
    case kUndefined:
      return Any::undefined();
    case kNull:
      return Any::null();
    case kVarInt: {
      bool negative_zero = false;
      const int64_t v = in.read_var_int(&negative_zero);
      return Any::number(negative_zero ? -0.0 : static_cast<double>(v));
    }
    case kFloat32:
      return Any::number(in.read_f32());
    case kFloat64:
      return Any::number(in.read_f64());
    case kBigInt:
      return Any::integer(in.read_i64_be());
    case kFalse:
      return Any::boolean(false);
    case kTrue:
      return Any::boolean(true);
    case kString:
      return Any::string(std::string(in.read_string()));
    case kBytes:
      return Any::bytes(std::string(in.read_buffer()));
    case kObject: {
      const uint64_t count = in.read_var_uint();
      if (!in.check_count(count)) return {};
      AnyObject entries;
      entries.reserve(static_cast<size_t>(count));
      for (uint64_t i = 0; i < count && in.ok(); ++i) {
        std::string key(in.read_string());
        Any element = read_any_at(in, depth + 1);
        entries.emplace_back(std::move(key), std::move(element));
      }
      return Any::object(std::move(entries));
    }
    case kArray: {
      const uint64_t count = in.read_var_uint();
      if (!in.check_count(count)) return {};
      AnyArray values;
      values.reserve(static_cast<size_t>(count));
      for (uint64_t i = 0; i < count && in.ok(); ++i) values.push_back(read_any_at(in, depth + 1));
      return Any::array(std::move(values));
    }
    default:
      in.fail(std::string(decode_text::kUnexpectedValue));
      return {};
  }
}

void append_json_string(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void append_json(std::string& out, const Any& value, int depth) {
  switch (value.kind()) {
    case Any::Kind::Undefined:
    case Any::Kind::Null:
      out += "null";
      return;
    case Any::Kind::Bool:
      out += value.as_bool() ? "true" : "false";
      return;
    case Any::Kind::Number:
      out += std::isfinite(value.as_number()) ? js_number_text(value.as_number()) : "null";
      return;
    case Any::Kind::Integer:
      out += std::to_string(value.as_integer());
      return;
    case Any::Kind::String:
      append_json_string(out, value.as_string());
      return;
    case Any::Kind::Bytes: {
      out.push_back('{');
      const std::string& b = value.as_string();
      for (size_t i = 0; i < b.size(); ++i) {
        if (i) out.push_back(',');
        out.push_back('"');
        out.append(std::to_string(i)).append("\":").append(std::to_string(static_cast<uint8_t>(b[i])));
      }
      out.push_back('}');
      return;
    }
    case Any::Kind::Array: {
      out.push_back('[');
      bool first = true;
      for (const Any& element : value.as_array()) {
        if (!first) out.push_back(',');
        first = false;
        append_json(out, element, depth + 1);
      }
      out.push_back(']');
      return;
    }
    case Any::Kind::Object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, element] : value.as_object()) {
        if (element.is_undefined()) continue;
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, key);
        out.push_back(':');
        append_json(out, element, depth + 1);
      }
      out.push_back('}');
      return;
    }
  }
}

// Recursive-descent JSON parser with a depth cap.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}

  bool parse(Any* out, std::string* error) {
    skip_ws();
    if (!value(out, 0)) {
      *error = error_;
      return false;
    }
    skip_ws();
    if (i_ != s_.size()) {
      *error = "trailing characters at position " + std::to_string(i_);
      return false;
    }
    return true;
  }

 private:
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message) + " at position " + std::to_string(i_);
    return false;
  }
  void skip_ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return fail("invalid literal");
    i_ += word.size();
    return true;
  }
  bool value(Any* out, int depth) {
    if (depth > kMaxAnyDepth) return fail("nesting too deep");
    if (i_ >= s_.size()) return fail("unexpected end of input");
    const char c = s_[i_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      std::string text;
      if (!string(&text)) return false;
      *out = Any::string(std::move(text));
      return true;
    }
    if (c == 't') return literal("true") && (*out = Any::boolean(true), true);
    if (c == 'f') return literal("false") && (*out = Any::boolean(false), true);
    if (c == 'n') return literal("null") && (*out = Any::null(), true);
    return number(out);
  }
  bool number(Any* out) {
    const size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    const size_t int_start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    if (i_ == int_start) return fail("invalid number");
    if (s_[int_start] == '0' && i_ - int_start > 1) return fail("invalid number");
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      const size_t f = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == f) return fail("invalid number");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      const size_t e = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == e) return fail("invalid number");
    }
    double v = 0;
    const auto res = std::from_chars(s_.data() + start, s_.data() + i_, v);
    if (res.ec == std::errc::result_out_of_range) {
      // Overflow reads as an infinity and underflow as zero, as in JavaScript.
      std::string copy(s_.substr(start, i_ - start));
      v = std::strtod(copy.c_str(), nullptr);
    } else if (res.ec != std::errc()) {
      return fail("invalid number");
    }
    *out = Any::number(v);
    return true;
  }
  bool hex4(uint32_t* cp) {
    if (s_.size() - i_ < 4) return fail("bad unicode escape");
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= h - '0';
      else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
      else return fail("bad unicode escape");
    }
    *cp = v;
    return true;
  }
  static void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
  }
  bool string(std::string* out) {
    ++i_;  // opening quote
    while (true) {
      if (i_ >= s_.size()) return fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return fail("control character in string");
      if (c != '\\') {
        out->push_back(static_cast<char>(c));
        continue;
      }
      if (i_ >= s_.size()) return fail("unterminated string");
      const char e = s_[i_++];
      switch (e) {
        case '"': out->push_back('"'); break;
        case '\\': out->push_back('\\'); break;
        case '/': out->push_back('/'); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(&cp)) return false;
          if (cp >= 0xd800 && cp <= 0xdbff && s_.substr(i_, 2) == "\\u") {
            const size_t save = i_;
            i_ += 2;
            uint32_t low = 0;
            if (!hex4(&low)) return false;
            if (low >= 0xdc00 && low <= 0xdfff) {
              cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
            } else {
              i_ = save;
              cp = 0xfffd;
            }
          } else if (cp >= 0xd800 && cp <= 0xdfff) {
            cp = 0xfffd;  // lone surrogate
          }
          append_utf8(*out, cp);
          break;
        }
        default:
          return fail("bad escape");
      }
    }
  }
  bool array(Any* out, int depth) {
    ++i_;
    AnyArray values;
    skip_ws();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      *out = Any::array(std::move(values));
      return true;
    }
    while (true) {
      skip_ws();
      Any element;
      if (!value(&element, depth + 1)) return false;
      values.push_back(std::move(element));
      skip_ws();
      if (i_ >= s_.size()) return fail("unterminated array");
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] == ']') {
        ++i_;
        *out = Any::array(std::move(values));
        return true;
      }
      return fail("expected , or ]");
    }
  }
  bool object(Any* out, int depth) {
    ++i_;
    AnyObject entries;
    skip_ws();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      *out = Any::object(std::move(entries));
      return true;
    }
    while (true) {
      skip_ws();
      if (i_ >= s_.size() || s_[i_] != '"') return fail("expected object key");
      std::string key;
      if (!string(&key)) return false;
      skip_ws();
      if (i_ >= s_.size() || s_[i_] != ':') return fail("expected :");
      ++i_;
      skip_ws();
      Any element;
      if (!value(&element, depth + 1)) return false;
      // A repeated key keeps the last value, as JSON.parse does.
      bool replaced = false;
      for (auto& [k, v] : entries)
        if (k == key) {
          v = element;
          replaced = true;
        }
      if (!replaced) entries.emplace_back(std::move(key), std::move(element));
      skip_ws();
      if (i_ >= s_.size()) return fail("unterminated object");
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] == '}') {
        ++i_;
        *out = Any::object(std::move(entries));
        return true;
      }
      return fail("expected , or }");
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::string error_;
};

}  // namespace

void write_any(Writer& out, const Any& value) { write_any_at(out, value, 0); }
void write_any(SizeCounter& out, const Any& value) { write_any_at(out, value, 0); }
Any read_any(Reader& in) { return read_any_at(in, 0); }

std::string any_to_json(const Any& value) {
  std::string out;
  append_json(out, value, 0);
  return out;
}

bool any_from_json(std::string_view text, Any* out, std::string* error) {
  return JsonParser(text).parse(out, error);
}

std::string js_number_text(double value) {
  if (value == 0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  // sci = [-]d[.ddd]e(+|-)xx
  const bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  const size_t e = sci.find('e');
  std::string digits = sci.substr(0, e);
  const int exponent = std::atoi(sci.c_str() + e + 1);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // position of the decimal point
  std::string out = negative ? "-" : "";
  if (k <= n && n <= 21) {
    out.append(digits).append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, n).push_back('.');
    out.append(digits, n, std::string::npos);
  } else if (-6 < n && n <= 0) {
    out.append("0.").append(static_cast<size_t>(-n), '0').append(digits);
  } else {
    out.push_back(digits[0]);
    if (k > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    out.push_back(n - 1 >= 0 ? '+' : '-');
    out.append(std::to_string(std::abs(n - 1)));
  }
  return out;
}

}  // namespace vmq::crdt
