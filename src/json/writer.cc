#include "json/writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vmq::json {

namespace {

// 0: written as is; otherwise the letter of a two-byte escape, or 'u' for
// the six-byte form.
struct EscapeTable {
  char code[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code['\b'] = 'b';
    code['\t'] = 't';
    code['\n'] = 'n';
    code['\f'] = 'f';
    code['\r'] = 'r';
    code['"'] = '"';
    code['\\'] = '\\';
  }
};
constexpr EscapeTable kEscape;

// Emits one JSON string as its pieces: the quote, each run of plain bytes,
// each escape, the quote.
template <typename Emit>
bool emit_escaped(std::string_view s, Emit&& emit) {
  if (!emit(std::string_view("\"", 1))) return false;
  const char* data = s.data();
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char code = kEscape.code[static_cast<unsigned char>(data[i])];
    if (code == 0) continue;
    if (i > start && !emit(std::string_view(data + start, i - start))) return false;
    if (code == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      unsigned char c = static_cast<unsigned char>(data[i]);
      char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      if (!emit(std::string_view(buf, 6))) return false;
    } else {
      char buf[2] = {'\\', code};
      if (!emit(std::string_view(buf, 2))) return false;
    }
    start = i + 1;
  }
  if (s.size() > start && !emit(std::string_view(data + start, s.size() - start))) return false;
  return emit(std::string_view("\"", 1));
}

}  // namespace

size_t append_f64(double value, char* out) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "null", 4);
    return 4;
  }
  char* p = out;
  if (std::signbit(value)) *p++ = '-';
  if (value == 0) {
    std::memcpy(p, "0.0", 3);
    return static_cast<size_t>(p - out) + 3;
  }
  // Shortest round-trip digits in scientific form: d[.ddd]e[+-]xx.
  char sci[40];
  auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
  char digits[24];
  int len = 0;
  const char* q = sci;
  for (; q < res.ptr && *q != 'e'; ++q) {
    if (*q != '.') digits[len++] = *q;
  }
  int exponent = 0;
  bool negative_exp = false;
  ++q;  // 'e'
  if (*q == '-' || *q == '+') negative_exp = *q++ == '-';
  for (; q < res.ptr; ++q) exponent = exponent * 10 + (*q - '0');
  if (negative_exp) exponent = -exponent;

  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      *p++ = '0';
      *p++ = '.';
      for (int k = 0; k < -exponent - 1; ++k) *p++ = '0';
      std::memcpy(p, digits, len);
      p += len;
    } else if (exponent <= len - 2) {
      std::memcpy(p, digits, exponent + 1);
      p += exponent + 1;
      *p++ = '.';
      std::memcpy(p, digits + exponent + 1, len - exponent - 1);
      p += len - exponent - 1;
    } else {
      std::memcpy(p, digits, len);
      p += len;
      for (int k = 0; k < exponent + 1 - len; ++k) *p++ = '0';
      *p++ = '.';
      *p++ = '0';
    }
  } else {
    *p++ = digits[0];
    if (len > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, len - 1);
      p += len - 1;
    }
    *p++ = 'e';
    auto r = std::to_chars(p, p + 8, exponent);
    p = r.ptr;
  }
  return static_cast<size_t>(p - out);
}

std::string format_f64(double value) {
  char buf[40];
  return std::string(buf, append_f64(value, buf));
}

bool BudgetedWriter::write_escaped_str(std::string_view text) {
  return emit_escaped(text, [this](std::string_view piece) { return write(piece); });
}

Writer::Writer(ByteSink& sink) : sink_(&sink) {}
Writer::Writer(std::string& out) : out_(&out) {}

bool Writer::put(std::string_view piece) {
  if (!ok_) return false;
  if (out_) {
    out_->append(piece);
    return true;
  }
  if (!sink_->write(piece)) ok_ = false;
  return ok_;
}

bool Writer::before_value() {
  if (!ok_) return false;
  if (after_key_) {
    after_key_ = false;
    return true;
  }
  if (!first_) return put(",");
  first_ = false;
  return true;
}

bool Writer::begin_object() {
  if (!before_value() || !put("{")) return false;
  outer_first_.push_back(first_);
  first_ = true;
  return true;
}

bool Writer::end_object() {
  if (!put("}")) return false;
  first_ = outer_first_.back();
  outer_first_.pop_back();
  return true;
}

bool Writer::begin_array() {
  if (!before_value() || !put("[")) return false;
  outer_first_.push_back(first_);
  first_ = true;
  return true;
}

bool Writer::end_array() {
  if (!put("]")) return false;
  first_ = outer_first_.back();
  outer_first_.pop_back();
  return true;
}

bool Writer::key(std::string_view k) {
  if (!ok_) return false;
  if (!first_ && !put(",")) return false;
  first_ = false;
  if (!put_escaped(k) || !put(":")) return false;
  after_key_ = true;
  return true;
}

bool Writer::null() { return before_value() && put("null"); }

bool Writer::boolean(bool b) { return before_value() && put(b ? "true" : "false"); }

bool Writer::i64(int64_t v) {
  if (!before_value()) return false;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

bool Writer::u64(uint64_t v) {
  if (!before_value()) return false;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

bool Writer::f64(double v) {
  if (!before_value()) return false;
  char buf[40];
  return put(std::string_view(buf, append_f64(v, buf)));
}

bool Writer::string(std::string_view s) { return before_value() && put_escaped(s); }

bool Writer::raw_value(std::string_view json) { return before_value() && put(json); }

bool Writer::put_escaped(std::string_view s) {
  if (out_) {
    std::string& out = *out_;
    out.push_back('"');
    const char* data = s.data();
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      char code = kEscape.code[static_cast<unsigned char>(data[i])];
      if (code == 0) continue;
      out.append(data + start, i - start);
      if (code == 'u') {
        static constexpr char kHex[] = "0123456789abcdef";
        unsigned char c = static_cast<unsigned char>(data[i]);
        char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(buf, 6);
      } else {
        char buf[2] = {'\\', code};
        out.append(buf, 2);
      }
      start = i + 1;
    }
    out.append(data + start, s.size() - start);
    out.push_back('"');
    return true;
  }
  return emit_escaped(s, [this](std::string_view piece) { return put(piece); });
}

}  // namespace vmq::json
