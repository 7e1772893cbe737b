// Compact JSON writing against an abstract byte sink.
//
// Every type's serialization is written once against `Writer`; the growable
// buffer (`BufferSink`) and the byte-budgeted sink (`BudgetedWriter`) are two
// sinks of the same code, so a value fits a budget exactly when its compact
// text is no longer than the budget. Each token goes to the sink as one piece:
// a bracket, a comma, a colon, a literal, a number, a string's quotes, each
// maximal run of plain bytes inside a string and each escape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vmq::json {

// Receives the pieces of the text; returns false to refuse a piece whole.
class ByteSink {
 public:
  virtual bool write(std::string_view piece) = 0;

 protected:
  ~ByteSink() = default;
};

// Appends to a caller's growable buffer; never refuses.
class BufferSink final : public ByteSink {
 public:
  explicit BufferSink(std::string& out) : out_(out) {}
  bool write(std::string_view piece) override {
    out_.append(piece);
    return true;
  }
  std::string& buffer() { return out_; }

 private:
  std::string& out_;
};

// Stores nothing and counts bytes down from a budget. A piece needing more
// than remains is refused whole ("over budget") and `remaining` keeps its
// value; a piece taking the last byte is accepted.
class BudgetedWriter final : public ByteSink {
 public:
  explicit BudgetedWriter(uint64_t budget) : remaining_(budget) {}
  bool write(std::string_view piece) override {
    if (piece.size() > remaining_) return false;
    remaining_ -= piece.size();
    return true;
  }
  // The sink's one other operation: one JSON string as its pieces.
  bool write_escaped_str(std::string_view text);
  uint64_t remaining() const { return remaining_; }

 private:
  uint64_t remaining_;
};

// The shortest round-trip form of a 64-bit float as the model writes it:
// 1.0, 0.1, 1e16, 1.5e-7, -0.0; "null" for NaN and the infinities.
std::string format_f64(double value);
// Appends the same text without an intermediate string; returns its length.
size_t append_f64(double value, char* out /* at least 32 bytes */);

// Token-level compact writer. Commas between entries and the colon after a
// key are placed automatically. After the sink refuses a piece, every later
// call is a no-op and `ok()` is false: a writer stops at its first failure.
//
//   w.begin_object(); w.key("a"); w.u64(1); w.key("b"); w.begin_array();
//   w.string("x"); w.null(); w.end_array(); w.end_object();   // {"a":1,"b":["x",null]}
class Writer {
 public:
  explicit Writer(ByteSink& sink);
  // Fast path for the common case: appends straight into the buffer.
  explicit Writer(std::string& out);

  bool ok() const { return ok_; }

  bool begin_object();
  bool end_object();
  bool begin_array();
  bool end_array();
  // An object member's key (written escaped), followed by its colon.
  bool key(std::string_view k);

  bool null();
  bool boolean(bool b);
  bool i64(int64_t v);
  bool u64(uint64_t v);
  bool f64(double v);
  bool string(std::string_view s);
  // A complete, already valid compact JSON value written as it stands.
  bool raw_value(std::string_view json);

 private:
  bool put(std::string_view piece);
  bool before_value();
  bool put_escaped(std::string_view s);

  ByteSink* sink_ = nullptr;
  std::string* out_ = nullptr;
  bool ok_ = true;
  bool after_key_ = false;
  bool first_ = true;           // no entry yet in the innermost open container
  std::vector<bool> outer_first_;
};

}  // namespace vmq::json
