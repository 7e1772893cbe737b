/*
 * Turns the bytes of a part into UTF-8 and reads UTF-8 back as code points. A label picks the
 * decoder, which either checks UTF-8 and passes it through or maps high bytes through a 128-entry
 * table and encodes the results. The validity check serves both directions: it guards decoding,
 * and it lets the code point reader replace bad sequences instead of failing.
 */
#include "pptx/xml/text_decoding.h"

#include <algorithm>
#include <cstring>

namespace vmq::pptx::xml {

// `code_points` is indexed by byte - 0x80, as lower bytes are ASCII; an entry of 0 marks an
// undefined byte.
struct SingleByteEncoding {
  const char* name;
  uint16_t code_points[128];
};

namespace {

struct EncodingLabel {
  const char* label;
  int index;  // into kSingleByteEncodings, -1 for UTF-8
};

#include "pptx/xml/single_byte_tables.inc"

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Tests eight bytes at a time for a set high bit. A word with one ends the fast loop, and the byte
// loop then finds the exact position, as it does for a tail shorter than eight.
size_t ascii_prefix_length(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::optional<TextDecoder> TextDecoder::for_label(std::string_view label) {
  while (!label.empty() && is_xml_space(label.front())) label.remove_prefix(1);
  while (!label.empty() && is_xml_space(label.back())) label.remove_suffix(1);
  // Nearly every part declares UTF-8, spelled so: no table lookup needed.
  if (label == "UTF-8" || label == "utf-8") return TextDecoder();
  if (label.empty() || label.size() > 64) return std::nullopt;
  std::string lower(label);
  std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
  // The binary search needs the table in byte order with lower-case labels. It yields the first
  // label not less than the wanted one, so equality is still checked below.
  const auto* end = std::end(kEncodingLabels);
  const auto* it = std::lower_bound(std::begin(kEncodingLabels), end, lower,
                                    [](const EncodingLabel& e, const std::string& l) { return e.label < l; });
  if (it == end || it->label != lower) return std::nullopt;
  TextDecoder decoder;
  // Index -1 leaves `single_byte_` null, which is how a decoder stands for UTF-8.
  if (it->index >= 0) decoder.single_byte_ = &kSingleByteEncodings[it->index];
  return decoder;
}

std::string_view TextDecoder::name() const { return single_byte_ ? single_byte_->name : "utf-8"; }

// On failure `out` is unchanged for UTF-8, which is checked whole first, but keeps the characters
// before the bad byte for a single-byte encoding.
bool TextDecoder::append(std::string_view bytes, std::string& out, std::string& error) const {
  if (!single_byte_) {
    if (!is_valid_utf8(bytes)) {
      error = kInvalidUtf8;
      return false;
    }
    out.append(bytes);
    return true;
  }
  // A lower bound only: a byte from 0x80 up can grow to two or three bytes.
  out.reserve(out.size() + bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
      continue;
    }
    const uint16_t code_point = single_byte_->code_points[byte - 0x80];
    if (code_point == 0) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      error = std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15] + " is undefined in " + single_byte_->name;
      return false;
    }
    append_utf8(code_point, out);
  }
  return true;
}

bool is_valid_utf8(std::string_view bytes) {
  size_t i = ascii_prefix_length(bytes);
  const size_t n = bytes.size();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  while (i < n) {
    const unsigned char lead = s[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Checks the bound before reading, so a sequence cut off by the end of input is invalid. The
    // reads of s[i + 1] below rely on cont(1) having passed.
    auto cont = [&](size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) {
      if (!cont(1)) return false;
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (!cont(1) || !cont(2)) return false;
      const unsigned char second = s[i + 1];
      if (lead == 0xE0 && second < 0xA0) return false;   // overlong
      if (lead == 0xED && second >= 0xA0) return false;  // surrogate
      i += 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return false;
      const unsigned char second = s[i + 1];
      if (lead == 0xF0 && second < 0x90) return false;   // overlong
      if (lead == 0xF4 && second >= 0x90) return false;  // above U+10FFFF
      i += 4;
    } else {
      // Stray continuation bytes, 0xC0 and 0xC1 (always overlong) and leads above 0xF4 end here.
      return false;
    }
  }
  return true;
}

// `cp` is not checked for surrogates or range. Example: 0x20AC takes the three-byte branch and
// gives E2 82 AC.
void append_utf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// `pos` must be inside the text on entry. It always advances, so loops over the text end.
uint32_t next_code_point(std::string_view utf8, size_t& pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  const unsigned char lead = s[pos];
  const size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  // Text a writer put in the tree is not checked: a bad sequence yields U+FFFD.
  if (length == 0 || pos + length > n || !is_valid_utf8(utf8.substr(pos, length))) {
    // Skips one byte only, so a valid character right after a bad byte is still read: a lone E2
    // before 'A' gives U+FFFD, then 'A'.
    pos += 1;
    return 0xFFFD;
  }
  // The shift leaves the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
  uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (s[pos + k] & 0x3Fu);
  pos += length;
  return cp;
}

bool is_white_space(uint32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// True for empty text. A malformed sequence reads as U+FFFD, which is not white space, so it gives
// false.
bool is_all_white_space(std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (!is_white_space(next_code_point(utf8, pos))) return false;
  }
  return true;
}

}  // namespace vmq::pptx::xml
