// A pull tokenizer over the bytes of one XML part: hands out one event at a
// time without copying the input. It checks markup and end-tag names; what the
// events mean (nodes, refusals, limits) is the parser's business.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/xml/open_stack.h"

namespace vmq::pptx::xml {

enum class EventKind : uint8_t {
  StartTag,
  EndTag,
  EmptyTag,
  Text,
  CData,
  Comment,
  Declaration,
  ProcessingInstruction,
  DocumentType,  // also an entity, element, attribute-list or notation declaration
  Reference,     // an entity or character reference between text runs
  EndOfInput,
};

// Kinds of bytes in an attribute value, as bits: what cannot be copied as
// it stands. Quotes and '<' only end the fast scan of a value.
enum ValueBytes : uint8_t { kPlainBytes = 0, kSpecialBytes = 1, kNonAsciiBytes = 2, kValueStopBytes = 4 };

struct ValueByteTable {
  uint8_t kind[256];
  constexpr ValueByteTable() : kind() {
    for (int c = 0x80; c < 256; ++c) kind[c] = kNonAsciiBytes;
    for (char c : std::string_view("&\t\n\r")) kind[static_cast<unsigned char>(c)] = kSpecialBytes;
    for (char c : std::string_view("\"'<")) kind[static_cast<unsigned char>(c)] = kValueStopBytes;
  }
};
inline constexpr ValueByteTable kValueBytes{};

// One attribute of a start tag as written: the name and the value between
// its quotes, neither decoded. The flags are what a scan found on the way;
// their defaults claim every kind, which is never wrong, only slower.
struct RawAttribute {
  std::string_view name;
  std::string_view value;
  bool ascii_name = false;
  uint8_t value_bytes = kSpecialBytes | kNonAsciiBytes;
};

struct Event {
  EventKind kind = EventKind::EndOfInput;
  // Tags: the element name. Reference: the name between "&" and ";".
  std::string_view name;
  // Tags: the attribute area after the name. Text and CDATA: the content.
  // Declaration and processing instruction: everything between "<?" and "?>".
  std::string_view body;
  // Tags: whether the name is known to be ASCII.
  bool ascii_name = false;
  // Tags only: when `split` is set, `attributes` are the attributes of `body`
  // exactly as AttributeScanner would yield them, with no syntax error among
  // them. Valid until the next call of Tokenizer::next.
  bool split = false;
  // With `split`: every attribute name is ASCII and no value holds a byte
  // that decoding or normalisation would change.
  bool plain_attributes = false;
  const RawAttribute* attributes = nullptr;
  size_t attribute_count = 0;
  // With `split`: the bytes of the attributes' names and raw values, and
  // whether each name is above the one before it in byte order (so that no
  // name repeats).
  uint64_t attribute_bytes = 0;
  bool ascending_names = true;
};

// Parts rarely nest deeper: stacks of open elements reserved to this never
// grow.
inline constexpr size_t kUsualXmlDepth = 32;

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view input) : input_(input), open_names_(kUsualXmlDepth) {}

  // Reads the next event, setting every field of `event`. On a markup fault
  // returns false and sets `error`; the tokenizer must not be used after that.
  bool next(Event& event, std::string& error) {
    // Tags are most events: they are told apart here, without a call.
    const size_t n = input_.size();
    if (pos_ + 1 < n && input_[pos_] == '<') {
      const char second = input_[pos_ + 1];
      if (second == '/') return read_end_tag(event, error);
      if (second != '!' && second != '?') return read_start_tag(event, error);
    }
    return read_other(event, error);
  }

  // Bytes consumed so far: the offset just after the last event, or where a
  // fault was found.
  uint64_t offset() const { return pos_; }

  // For a reader that takes the usual tags itself, then hands them back as
  // read: the input, and the kind of markup at the current offset.
  std::string_view input() const { return input_; }
  // Whether a start or empty-element tag begins at the current offset.
  bool at_start_tag() const {
    if (pos_ + 1 >= input_.size() || input_[pos_] != '<') return false;
    const char second = input_[pos_ + 1];
    return second != '/' && second != '!' && second != '?';
  }
  bool at_end_tag() const { return pos_ + 1 < input_.size() && input_[pos_] == '<' && input_[pos_ + 1] == '/'; }
  // For such a reader, which matched end tags against names of its own:
  // goes on at `offset`, with the open names from `depth` on dropped, for
  // the reader to push those open now.
  void resume_at(size_t offset, size_t depth) {
    pos_ = offset;
    open_names_.truncate(depth);
  }
  void push_open_name(std::string_view name) { open_names_.push_back(name); }

 private:
  bool read_other(Event& event, std::string& error);
  bool read_markup(Event& event, std::string& error);
  bool read_start_tag(Event& event, std::string& error);
  bool split_start_tag(const char* area_begin, Event& event);
  bool scan_start_tag(size_t area_begin, Event& event, std::string& error);
  bool read_end_tag(Event& event, std::string& error);
  bool read_bang(Event& event, std::string& error);
  bool read_question(Event& event, std::string& error);
  bool read_reference(Event& event, std::string& error);
  // Whether `at` starts with `name`; both lie in the input. Names up to
  // eight bytes are compared in one word when the input has room.
  bool same_bytes(const char* at, std::string_view name) const {
    const char* const end = input_.data() + input_.size();
    const size_t n = name.size();
    if (n <= 8 && end - at >= 8 && end - name.data() >= 8) {
      uint64_t a, b;
      std::memcpy(&a, at, 8);
      std::memcpy(&b, name.data(), 8);
      const uint64_t diff = a ^ b;
      // Little-endian or not, the first `n` bytes of memory are the same bits
      // once shifted into place.
      if constexpr (std::endian::native == std::endian::little) return n == 0 || (diff << (64 - 8 * n)) == 0;
      else return n == 0 || (diff >> (64 - 8 * n)) == 0;
    }
    return std::memcmp(at, name.data(), n) == 0;
  }

  std::string_view input_;
  size_t pos_ = 0;
  OpenStack<std::string_view> open_names_;  // for end-tag matching
  static constexpr size_t kMaxSplit = 64;    // longer lists take the general scan
  RawAttribute attributes_[kMaxSplit];        // of the last start tag split
};

// Splits the attribute area of a start tag into (name, raw value) items.
class AttributeScanner {
 public:
  explicit AttributeScanner(std::string_view area) : area_(area) {}

  enum class Step { Attribute, End, Error };
  // Yields the next attribute, the end of the area, or a syntax error message.
  Step next(std::string_view& name, std::string_view& raw_value, std::string& error);

 private:
  std::string_view area_;
  size_t pos_ = 0;
};

// Name characters: everything but controls, white space and the markup
// delimiters.
struct NameByteTable {
  bool allowed[256];
  constexpr NameByteTable() : allowed() {
    for (int c = 0x21; c < 256; ++c) allowed[c] = true;
    for (char c : std::string_view("<>&/=\"';?!")) allowed[static_cast<unsigned char>(c)] = false;
    allowed[0x7F] = false;
  }
};
inline constexpr NameByteTable kNameBytes{};
inline bool is_name_byte(unsigned char c) { return kNameBytes.allowed[c]; }
inline bool is_space_byte(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace vmq::pptx::xml
