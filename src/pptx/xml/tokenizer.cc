/*
 * Cuts the input into events by looking at the bytes at `pos_`: each reader fills the event with
 * views into the input and moves `pos_` past what it took, or sets `error` and leaves `pos_` where
 * the fault is reported. A start tag is first tried by a fast pass that also splits its attributes
 * into `attributes_`; when that gives up, a general scan finds only the tag's extent, and
 * AttributeScanner then has to walk the body. Start tags push their name on `open_names_` and end
 * tags must match and pop it, so events have to be read in document order.
 */
#include "pptx/xml/tokenizer.h"

#include <bit>
#include <cstring>

#include "pptx/xml/byte_blocks.h"

namespace vmq::pptx::xml {
namespace {

// Names quoted in messages: printable ASCII only and bounded, so a message is
// always short, valid UTF-8 text whatever the input held.
std::string quoted(std::string_view bytes) {
  constexpr size_t kMax = 64;
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  // A name of exactly 64 bytes gets no dots; one of 65 shows 64 characters and the dots, 67 in
  // all.
  if (bytes.size() > kMax) out += "...";
  return out;
}

// Only `text` is folded, so the prefix must be given in upper case. What follows the prefix is not
// looked at: "doctypes" matches "DOCTYPE" too.
bool starts_with_ascii_nocase(std::string_view text, std::string_view upper_prefix) {
  if (text.size() < upper_prefix.size()) return false;
  for (size_t i = 0; i < upper_prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_prefix[i]) return false;
  }
  return true;
}

// Where char is signed, bytes from 0x80 up would be negative, and so wrong as an index into the
// 256-entry tables.
inline unsigned char byte_at(const char* p) { return static_cast<unsigned char>(*p); }

// The scans below take sixteen bytes a step while the input has room for
// them, then four with one table lookup a byte, then one: none reads past
// the end of the input.

// Advances over name bytes, OR-ing them into `bits` (or, from a block, only
// their high bit: callers ask no more than whether a name is ASCII).
[[gnu::always_inline]] inline const char* skip_name_bytes(const char* p, const char* end, unsigned char& bits) {
#if defined(VMQ_XML_BYTE_BLOCKS)
  while (end - p >= kBlockBytes) {
    const NameBlock block = classify_name_block(p);
    if (block.stops != 0) {
      // The lowest set bit of `stops` is the first byte that ends the name. High bytes after it
      // belong to whatever follows the name, so only those below it count. With `ab="` the stop is
      // bit 2 and the result is `p + 2`.
      if (block.high & below_first(block.stops)) bits |= 0x80;
      return p + __builtin_ctz(block.stops);
    }
    if (block.high != 0) bits |= 0x80;
    p += kBlockBytes;
  }
#endif
  while (end - p >= 4) {
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = byte_at(p + i);
      if (!is_name_byte(c)) return p + i;
      bits |= c;
    }
    p += 4;
  }
  while (p < end && is_name_byte(byte_at(p))) bits |= byte_at(p++);
  return p;
}

[[gnu::always_inline]] inline const char* skip_spaces(const char* p, const char* end) {
  while (p < end && is_space_byte(byte_at(p))) ++p;
  return p;
}

// The first quote, '<' or the end from `p`, with the kinds of the plain and
// special bytes before it OR-ed into `kinds`.
[[gnu::always_inline]] inline const char* find_value_stop(const char* p, const char* end, uint8_t& kinds) {
  while (end - p >= 4) {
    for (int i = 0; i < 4; ++i) {
      // Each byte has exactly one kind, and a stop returns before it is OR-ed in. So `kinds` left
      // at 0 means that every byte passed was plain.
      const uint8_t kind = kValueBytes.kind[byte_at(p + i)];
      if (kind == kValueStopBytes) return p + i;
      kinds |= kind;
    }
    p += 4;
  }
  for (; p < end; ++p) {
    const uint8_t kind = kValueBytes.kind[byte_at(p)];
    if (kind == kValueStopBytes) return p;
    kinds |= kind;
  }
  return p;
}

// The closing `quote`, the first '<' or the end from `p`, with the kinds of
// the bytes before it OR-ed into `kinds`; the other quote is a plain byte.
[[gnu::always_inline]] inline const char* find_value_end(const char* p, const char* end, char quote,
                                                         uint8_t& kinds) {
#if defined(VMQ_XML_BYTE_BLOCKS)
  while (end - p >= kBlockBytes) {
    const ValueBlock block = classify_value_block(p, quote);
    // When the block has no stop, this mask has to cover all of its bytes, as the two tests below
    // then speak for the whole block.
    const uint32_t before = below_first(block.stops);
    if (block.special & before) kinds |= kSpecialBytes;
    if (block.high & before) kinds |= kNonAsciiBytes;
    if (block.stops != 0) return p + __builtin_ctz(block.stops);
    p += kBlockBytes;
  }
#endif
  // Takes the bytes the block loop left over. The table stops at either quote, so a quote of the
  // other sort is stepped over: in "it's" within double quotes the scan halts at the apostrophe,
  // goes on one byte later and ends at the closing double quote.
  for (;;) {
    p = find_value_stop(p, end, kinds);
    if (p >= end || *p == '<' || *p == quote) return p;
    ++p;
  }
}

}  // namespace

// Takes what `next` did not recognise as a tag from its first two bytes. At the end of the input
// `pos_` stays put, so asking again gives EndOfInput again; names still open are not looked at
// here.
bool Tokenizer::read_other(Event& event, std::string& error) {
  const size_t n = input_.size();
  if (pos_ >= n) {
    event = {EventKind::EndOfInput, {}, {}};
    return true;
  }
  const char c = input_[pos_];
  if (c == '<') return read_markup(event, error);
  if (c == '&') return read_reference(event, error);

  // A text run reaches up to the next markup or reference.
  const char* begin = input_.data() + pos_;
  const char* lt = static_cast<const char*>(std::memchr(begin, '<', n - pos_));
  const char* stop = lt ? lt : input_.data() + n;
  // The search for '&' ends at the '<', so one inside later markup cannot cut the run. The first
  // byte is neither of the two, so a run has at least one byte and `pos_` always advances. For
  // `a&b;<c>` the text is "a", and the reference comes next.
  const char* amp = static_cast<const char*>(std::memchr(begin, '&', static_cast<size_t>(stop - begin)));
  if (amp) stop = amp;
  const size_t length = static_cast<size_t>(stop - begin);
  event = {EventKind::Text, {}, std::string_view(begin, length)};
  pos_ += length;
  return true;
}

// '#' is a name byte, so character references come through here as well: `&#65;` gives the name
// "#65". Whether the name means anything is left to the reader of the event.
bool Tokenizer::read_reference(Event& event, std::string& error) {
  const size_t n = input_.size();
  size_t i = pos_ + 1;
  while (i < n && input_[i] != ';' && (is_name_byte(static_cast<unsigned char>(input_[i])))) ++i;
  if (i >= n || input_[i] != ';') {
    pos_ = i;
    error = "entity reference not terminated by ';'";
    return false;
  }
  if (i == pos_ + 1) {
    pos_ = i;
    error = "empty entity reference '&;'";
    return false;
  }
  event = {EventKind::Reference, input_.substr(pos_ + 1, i - pos_ - 1), {}};
  pos_ = i + 1;
  return true;
}

bool Tokenizer::read_markup(Event& event, std::string& error) {
  if (pos_ + 1 >= input_.size()) {
    pos_ = input_.size();
    error = "unexpected end of input after '<'";
    return false;
  }
  switch (input_[pos_ + 1]) {
    case '/': return read_end_tag(event, error);
    case '!': return read_bang(event, error);
    case '?': return read_question(event, error);
    default: return read_start_tag(event, error);
  }
}

bool Tokenizer::read_start_tag(Event& event, std::string& error) {
  const char* const data = input_.data();
  const char* const end = data + input_.size();
  const char* const name_begin = data + pos_ + 1;
  unsigned char name_bits = 0;
  const char* const name_end = skip_name_bytes(name_begin, end, name_bits);
  if (name_end == name_begin) {
    pos_ += 1;
    error = "invalid character after '<'";
    return false;
  }
  event.name = std::string_view(name_begin, static_cast<size_t>(name_end - name_begin));
  // The name is set first because both paths take it from the event. A failed split has changed
  // neither `pos_` nor `open_names_`, so the general scan can start over from the end of the name.
  if (split_start_tag(name_end, event)) {
    event.ascii_name = name_bits < 0x80;
    return true;
  }
  return scan_start_tag(static_cast<size_t>(name_end - data), event, error);
}

// The common case in one pass: a tag that is a well-formed list of
// name="value" pairs. Anything else (and very long lists) gives up, leaving
// the tag to the general scan and AttributeScanner, which report the faults.
[[gnu::always_inline]] inline bool Tokenizer::split_start_tag(const char* const area_begin, Event& event) {
  const char* const data = input_.data();
  const char* const end = data + input_.size();
  const char* p = area_begin;
  size_t count = 0;
  unsigned char all_name_bits = 0;
  uint8_t all_kinds = 0;
  uint64_t all_bytes = 0;
  bool ascending = true;
  for (;;) {
    // Kept to tell whether any white space was skipped before the next attribute.
    const char* const before = p;
    p = skip_spaces(p, end);
    if (p >= end) return false;
    if (*p == '>' || *p == '/') {
      const bool empty = *p == '/';
      // The slash must touch the '>'. For `<a / >` this gives up; the general scan then yields a
      // start tag whose body holds the slash, and AttributeScanner reports an invalid attribute
      // name.
      if (empty && (p + 1 >= end || p[1] != '>')) return false;
      // The event is not reset on this path, so together with `name` and `ascii_name` in the
      // caller each of its fields must be assigned, or a value of the previous event would show
      // through.
      event.kind = empty ? EventKind::EmptyTag : EventKind::StartTag;
      event.body = std::string_view(area_begin, static_cast<size_t>(p - area_begin));
      event.split = true;
      event.plain_attributes = all_name_bits < 0x80 && all_kinds == 0;
      event.attributes = attributes_;
      event.attribute_count = count;
      event.attribute_bytes = all_bytes;
      event.ascending_names = ascending;
      pos_ = static_cast<size_t>(p - data) + (empty ? 2 : 1);
      if (!empty) open_names_.push_back(event.name);
      return true;
    }
    // Refuses `a="1"b="2"`, where nothing separates the pair. The limit is tested after the tag's
    // end, so a tag with exactly 64 attributes is still split and only a 65th gives up before
    // writing past the array.
    if (p == before || count == kMaxSplit) return false;
    const char* const name_begin = p;
    unsigned char name_bits = 0;
    p = skip_name_bytes(p, end, name_bits);
    if (p == name_begin) return false;
    const std::string_view name(name_begin, static_cast<size_t>(p - name_begin));
    if (p < end && *p != '=') p = skip_spaces(p, end);
    if (p >= end || *p != '=') return false;
    ++p;
    if (p < end && *p != '"') p = skip_spaces(p, end);
    if (p >= end || (*p != '"' && *p != '\'')) return false;
    const char quote = *p;
    const char* const value_begin = p + 1;
    uint8_t kinds = 0;
    const char* const close = find_value_end(value_begin, end, quote, kinds);
    if (close >= end || *close == '<') return false;
    // Member by member: a whole record built aside and copied in makes the
    // copy read what was just stored in pieces, which stalls.
    if (count != 0 && ascending) {
      // Names are never empty; most differ in their first byte.
      const std::string_view previous = attributes_[count - 1].name;
      // Compared as unsigned, which is the order string_view uses too; signed chars would put
      // non-ASCII names below ASCII ones. Equal names clear the flag: "id" then "idx" keeps it,
      // "id" then "id" does not. Once cleared it stays so, even if later names ascend.
      const auto a = static_cast<unsigned char>(previous[0]);
      const auto b = static_cast<unsigned char>(name[0]);
      if (a > b || (a == b && !(previous < name))) ascending = false;
    }
    // Counts the value as written: `a="&lt;"` adds 1 + 4 bytes.
    all_bytes += name.size() + static_cast<size_t>(close - value_begin);
    RawAttribute& attribute = attributes_[count++];
    attribute.name = name;
    attribute.value = std::string_view(value_begin, static_cast<size_t>(close - value_begin));
    attribute.ascii_name = name_bits < 0x80;
    attribute.value_bytes = kinds;
    all_name_bits |= name_bits;
    all_kinds |= kinds;
    p = close + 1;
  }
}

// Any start tag, faults included; `area_begin` is just after the name.
bool Tokenizer::scan_start_tag(size_t area_begin, Event& event, std::string& error) {
  const size_t n = input_.size();
  const std::string_view name = event.name;
  size_t i = area_begin;
  // Find the closing '>' outside quoted values.
  while (i < n) {
    const char c = input_[i];
    if (c == '>') break;
    if (c == '"' || c == '\'') {
      // Jumping to the matching quote keeps a '>' inside a value from ending the tag, as in `<a
      // b="x>y">`. A '<' inside the quotes is passed over as well and is left for AttributeScanner
      // to report.
      const void* close = std::memchr(input_.data() + i + 1, c, n - i - 1);
      if (!close) {
        i = n;
        break;
      }
      i = static_cast<size_t>(static_cast<const char*>(close) - input_.data()) + 1;
      continue;
    }
    if (c == '<') {
      pos_ = i;
      error = "'<' inside the tag <" + quoted(name) + ">";
      return false;
    }
    ++i;
  }
  if (i >= n) {
    pos_ = n;
    error = "unclosed start tag <" + quoted(name) + ">";
    return false;
  }
  const bool empty = i > area_begin && input_[i - 1] == '/';
  const size_t area_end = empty ? i - 1 : i;
  // The fields not named go back to their defaults, so `split` is false: the attributes are still
  // unchecked and must be read from `body`.
  event = {empty ? EventKind::EmptyTag : EventKind::StartTag, name,
           input_.substr(area_begin, area_end - area_begin)};
  pos_ = i + 1;
  if (!empty) open_names_.push_back(name);
  return true;
}

bool Tokenizer::read_end_tag(Event& event, std::string& error) {
  const size_t n = input_.size();
  const size_t name_begin = pos_ + 2;
  // The usual case: the name of the open element, then '>'.
  if (!open_names_.empty()) {
    // A copy of the view, since its size is still needed after the name is popped.
    const std::string_view expected = open_names_.back();
    const size_t close = name_begin + expected.size();
    // `close < n` comes first: it proves that the whole name lies within the input before
    // `same_bytes` reads it. With "p" open and `</p>` at offset 10, the name is at 12, `close` is
    // 13 and `pos_` ends at 14.
    if (close < n && input_[close] == '>' && same_bytes(input_.data() + name_begin, expected)) {
      open_names_.pop_back();
      event = {EventKind::EndTag, input_.substr(name_begin, expected.size()), {}};
      pos_ = close + 1;
      return true;
    }
  }
  size_t i = name_begin;
  while (i < n && is_name_byte(static_cast<unsigned char>(input_[i]))) ++i;
  const std::string_view name = input_.substr(name_begin, i - name_begin);
  while (i < n && is_space_byte(static_cast<unsigned char>(input_[i]))) ++i;
  // White space may follow the name but not precede it: `</ p>` leaves the name empty and is
  // malformed.
  if (name.empty() || i >= n || input_[i] != '>') {
    pos_ = i;
    error = "malformed end tag";
    return false;
  }
  // Moved before the names are compared, so a mismatch is reported at the offset just after the
  // end tag.
  pos_ = i + 1;
  if (!open_names_.empty()) {
    if (open_names_.back() != name) {
      error = "end tag </" + quoted(name) + "> does not match start tag <" + quoted(open_names_.back()) + ">";
      return false;
    }
    open_names_.pop_back();
  }
  // With nothing open the parser reports the stray end tag.
  event = {EventKind::EndTag, name, {}};
  return true;
}

bool Tokenizer::read_bang(Event& event, std::string& error) {
  // The callers have checked that the byte after '<' exists, so this start is at most the input's
  // size, which substr accepts.
  const std::string_view rest = input_.substr(pos_ + 2);
  auto find_close = [&](size_t skip, std::string_view terminator, EventKind kind, const char* unterminated) {
    // `skip` is the length of the opener after `<!`. Searching only behind it keeps the opener's
    // own dashes from closing the comment: `<!-->` is unterminated.
    const size_t content_begin = pos_ + 2 + skip;
    const size_t close = input_.find(terminator, content_begin);
    if (close == std::string_view::npos) {
      pos_ = input_.size();
      error = unterminated;
      return false;
    }
    event = {kind, {}, input_.substr(content_begin, close - content_begin)};
    pos_ = close + terminator.size();
    return true;
  };
  if (rest.starts_with("--")) return find_close(2, "-->", EventKind::Comment, "unterminated comment");
  if (rest.starts_with("[CDATA[")) return find_close(7, "]]>", EventKind::CData, "unterminated CDATA section");
  // Declarations are reported as soon as they are recognised: the parser
  // refuses them, so their content is never read.
  for (std::string_view keyword : {"DOCTYPE", "ENTITY", "ELEMENT", "ATTLIST", "NOTATION"}) {
    if (starts_with_ascii_nocase(rest, keyword)) {
      // The name keeps the spelling of the input, such as "doctype", and `pos_` stops right behind
      // the keyword.
      event = {EventKind::DocumentType, input_.substr(pos_ + 2, keyword.size()), {}};
      pos_ += 2 + keyword.size();
      return true;
    }
  }
  pos_ += 2;
  error = "invalid markup after '<!'";
  return false;
}

bool Tokenizer::read_question(Event& event, std::string& error) {
  const size_t n = input_.size();
  const size_t target_begin = pos_ + 2;
  size_t i = target_begin;
  while (i < n && is_name_byte(static_cast<unsigned char>(input_[i]))) ++i;
  const std::string_view target = input_.substr(target_begin, i - target_begin);
  // Starts behind the opener, so its '?' cannot serve as the closing one in `<?>`. A missing close
  // is reported ahead of a missing target.
  const size_t close = input_.find("?>", target_begin);
  if (close == std::string_view::npos) {
    pos_ = n;
    error = "unterminated processing instruction";
    return false;
  }
  if (target.empty()) {
    pos_ = target_begin;
    error = "processing instruction without a target";
    return false;
  }
  // The match is exact: "XML" and "xml-stylesheet" are processing instructions. The body below
  // starts with the target again, so a reader of its attributes has to step over it.
  const EventKind kind = target == "xml" ? EventKind::Declaration : EventKind::ProcessingInstruction;
  event = {kind, target, input_.substr(target_begin, close - target_begin)};
  pos_ = close + 2;
  return true;
}

// Call until End or Error. The outputs are views into the area, and the value is not decoded; `
// a="1" b='2'` gives a with 1, b with 2, then End.
AttributeScanner::Step AttributeScanner::next(std::string_view& name, std::string_view& raw_value,
                                              std::string& error) {
  const size_t n = area_.size();
  const size_t before = pos_;
  while (pos_ < n && is_space_byte(static_cast<unsigned char>(area_[pos_]))) ++pos_;
  if (pos_ >= n) return Step::End;
  // The first call starts at 0 and is exempt. In a body from the tokenizer, a first byte that is
  // not white space is no name byte either, so the name check below catches it.
  if (before != 0 && pos_ == before) {
    error = "missing white space between attributes";
    return Step::Error;
  }
  const size_t name_begin = pos_;
  while (pos_ < n && is_name_byte(static_cast<unsigned char>(area_[pos_]))) ++pos_;
  if (pos_ == name_begin) {
    error = "invalid attribute name";
    return Step::Error;
  }
  name = area_.substr(name_begin, pos_ - name_begin);
  while (pos_ < n && is_space_byte(static_cast<unsigned char>(area_[pos_]))) ++pos_;
  if (pos_ >= n || area_[pos_] != '=') {
    error = "attribute " + quoted(name) + " has no value";
    return Step::Error;
  }
  ++pos_;
  while (pos_ < n && is_space_byte(static_cast<unsigned char>(area_[pos_]))) ++pos_;
  if (pos_ >= n || (area_[pos_] != '"' && area_[pos_] != '\'')) {
    error = "value of attribute " + quoted(name) + " is not quoted";
    return Step::Error;
  }
  const char quote = area_[pos_];
  const size_t value_begin = pos_ + 1;
  const size_t close = area_.find(quote, value_begin);
  if (close == std::string_view::npos) {
    error = "value of attribute " + quoted(name) + " is not closed";
    return Step::Error;
  }
  raw_value = area_.substr(value_begin, close - value_begin);
  if (raw_value.find('<') != std::string_view::npos) {
    error = "'<' in the value of attribute " + quoted(name);
    return Step::Error;
  }
  // Left right behind the closing quote, which is what lets the next call notice missing white
  // space.
  pos_ = close + 1;
  return Step::Attribute;
}

}  // namespace vmq::pptx::xml
