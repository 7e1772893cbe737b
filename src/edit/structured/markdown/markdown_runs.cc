/*
 * Escapes a run's text, wraps it in its marks and then in its link, so the link is the outermost
 * layer. A link is written only when its target is external and its scheme, found by decoding a
 * copy of the target until nothing changes, is on a short list; the target as given is what gets
 * encoded for output. Losses go into the caller's set of notes, where a repeated note stays
 * single. Decoding moves forward at least one byte even on malformed UTF-8, so the scanning loops
 * end.
 */
#include "edit/structured/markdown/markdown_runs.h"

#include <array>
#include <cstdint>
#include <utility>
#include <variant>

#include "edit/structured/markdown/markdown_escape.h"
#include "pptx/xml/text_decoding.h"

namespace vmq::edit {

namespace {

constexpr std::string_view kCapitalsNote = "Capitalization is rendered as authored.";
constexpr std::string_view kInternalLinkNote = "Links within the presentation are rendered as plain text.";
constexpr std::string_view kSchemeNote = "Link targets whose scheme is not http, https or mailto are not linked.";
// Bounds the work on a target that keeps changing under decoding; one still changing on the eighth
// pass is refused.
constexpr size_t kMaxDecodingPasses = 8;

// One scalar value decoded from UTF-8 at `i` (U+FFFD for a bad sequence).
uint32_t decode_at(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A stray continuation byte, or a sequence cut off by the end, costs one byte, so the bytes
  // after it are read afresh.
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t c = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  // Smallest value each length may carry: C0 AF decodes to 0x2F, below 0x80, so that overlong form
  // gives U+FFFD and both bytes are consumed.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  i += n;
  if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

using pptx::xml::is_white_space;

bool is_control(uint32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

struct NamedReference {
  std::string_view name;
  uint32_t character;
};
constexpr std::array<NamedReference, 28> kReferences = {{
    {"AMP", '&'},   {"GT", '>'},      {"LT", '<'},     {"NewLine", '\n'}, {"QUOT", '"'},   {"Tab", '\t'},
    {"amp", '&'},   {"apos", '\''},   {"bsol", '\\'},  {"colon", ':'},    {"comma", ','},  {"commat", '@'},
    {"equals", '='}, {"excl", '!'},   {"gt", '>'},     {"lowbar", '_'},   {"lpar", '('},   {"lt", '<'},
    {"nbsp", 0xA0}, {"num", '#'},     {"percnt", '%'}, {"period", '.'},   {"plus", '+'},   {"quest", '?'},
    {"quot", '"'},  {"rpar", ')'},    {"semi", ';'},   {"sol", '/'},
}};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One left-to-right pass whose output is not scanned again: "&amp;#58;" becomes "&#58;", and
// link_scheme_allowed needs its next pass to reach the colon.
std::string replace_references(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '#') {
      bool hex = i + 2 < s.size() && (s[i + 2] == 'x' || s[i + 2] == 'X');
      size_t j = i + (hex ? 3 : 2);
      size_t start = j;
      uint64_t value = 0;
      bool overflow = false;
      while (j < s.size() && (hex ? hex_value(s[j]) >= 0 : (s[j] >= '0' && s[j] <= '9'))) {
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(hex ? hex_value(s[j]) : s[j] - '0');
        // The flag stays set once raised, so a long digit string whose 64-bit value wraps round
        // still ends as U+FFFD.
        if (value > UINT32_MAX) overflow = true;
        ++j;
      }
      // Without digits, as in "&#;", this falls through and the ampersand is copied as it stands.
      if (j > start) {
        uint32_t c = overflow || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFD
                                                                                         : static_cast<uint32_t>(value);
        pptx::xml::append_utf8(c, out);
        if (j < s.size() && s[j] == ';') ++j;
        i = j;
        continue;
      }
    }
    // The longest name wins because "comma" begins "commat": "&commat;" must give "@", not a comma
    // followed by "t;".
    const NamedReference* longest = nullptr;
    for (const NamedReference& reference : kReferences) {
      if (s.substr(i + 1, reference.name.size()) == reference.name &&
          (!longest || reference.name.size() > longest->name.size())) {
        longest = &reference;
      }
    }
    if (longest) {
      pptx::xml::append_utf8(longest->character, out);
      i += 1 + longest->name.size();
      if (i < s.size() && s[i] == ';') ++i;
      continue;
    }
    out += s[i++];
  }
  return out;
}

// Bytes are gathered first and decoded as UTF-8 after, since one character may span several
// escapes: "%C3%A9" is two bytes and one character. An incomplete escape such as "%4" stays
// literal, and invalid bytes become U+FFFD.
std::string decode_percents(std::string_view s) {
  std::string bytes;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 3;
      continue;
    }
    bytes += s[i++];
  }
  std::string out;
  for (size_t i = 0; i < bytes.size();) pptx::xml::append_utf8(decode_at(bytes, i), out);
  return out;
}

std::string attribute_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&#39;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

bool all_white_space(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (!is_white_space(decode_at(text, i))) return false;
  }
  return true;
}

}  // namespace

std::string encode_comment_text(std::string_view text) {
  std::string dashes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      dashes += "- -";
      ++i;
    } else {
      dashes += text[i];
    }
  }
  std::string out;
  for (size_t i = 0; i < dashes.size();) {
    size_t at = i;
    uint32_t c = decode_at(dashes, i);
    if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
      out += ' ';
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out.append(dashes, at, i - at);
    }
  }
  return out;
}

std::string encode_link_destination(std::string_view target, bool html) {
  std::string out;
  for (size_t i = 0; i < target.size();) {
    size_t at = i;
    uint32_t c = decode_at(target, i);
    // Each byte of the character is escaped, so U+0085 gives "%C2%85".
    if (is_white_space(c) || is_control(c)) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      for (size_t k = at; k < i; ++k) {
        unsigned char b = static_cast<unsigned char>(target[k]);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      continue;
    }
    // Markdown needs these itself: a bare ")" could end the link and "|" a table cell. For HTML,
    // render_markdown_run passes the result through attribute_escape instead.
    if (!html) {
      switch (c) {
        case '&': out += "&amp;"; continue;
        case '(': out += "%28"; continue;
        case ')': out += "%29"; continue;
        case '<': out += "%3C"; continue;
        case '>': out += "%3E"; continue;
        case '\\': out += "%5C"; continue;
        case '|': out += "%7C"; continue;
        default: break;
      }
    }
    out.append(target, at, i - at);
  }
  return out;
}

bool link_scheme_allowed(std::string_view target) {
  std::string text(target);
  bool settled = false;
  for (size_t pass = 0; pass < kMaxDecodingPasses; ++pass) {
    std::string next = decode_percents(replace_references(text));
    if (next == text) {
      settled = true;
      break;
    }
    text = std::move(next);
  }
  if (!settled) return false;
  std::string cleaned;
  for (size_t i = 0; i < text.size();) {
    size_t at = i;
    uint32_t c = decode_at(text, i);
    // Dropped because URL parsers skip tabs and line breaks, so a scheme split by one is still
    // compared whole.
    if (is_white_space(c) || is_control(c)) continue;
    if (c >= 'A' && c <= 'Z') {
      cleaned += static_cast<char>(c - 'A' + 'a');
    } else {
      cleaned.append(text, at, i - at);
    }
  }
  size_t colon = cleaned.find(':');
  // No colon means no scheme, so relative targets are refused too.
  if (colon == std::string::npos) return false;
  std::string_view scheme(cleaned.data(), colon);
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

std::string render_markdown_run(LossyNotes& notes, const ExportRun& run, bool html) {
  const auto& kind = static_cast<const ExportRunKind::variant&>(run.kind);
  if (std::holds_alternative<LineBreakRunKind>(kind)) return html ? "<br>" : "\\\n";
  if (const auto* unsupported = std::get_if<UnsupportedRunKind>(&kind)) {
    return "<!-- pptx-unsupported: " + encode_comment_text(unsupported->element) + " -->";
  }
  const std::string& raw = std::holds_alternative<TextRunKind>(kind) ? std::get<TextRunKind>(kind).text
                                                                     : std::get<FieldRunKind>(kind).text;
  std::string text = html ? escape_html_text(raw) : escape_markdown_text(raw);
  if (text.empty()) return text;
  // White space alone gets no marks, since wrapping nothing would leave bare delimiters such as
  // "****".
  if (run.marks && !run.marks->empty() && !all_white_space(text)) {
    // Leading and trailing white space stay outside the marks.
    size_t begin = 0;
    while (begin < text.size()) {
      size_t next = begin;
      if (!is_white_space(decode_at(text, next))) break;
      begin = next;
    }
    // Walks back one character at a time: continuation bytes (10xxxxxx) are stepped over to the
    // lead byte, which is then decoded. For " hi " begin is 1 and end becomes 3, so bold gives "
    // **hi** "; Markdown does not read "** hi **" as bold.
    size_t end = text.size();
    while (end > begin) {
      size_t start = end - 1;
      while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
      size_t probe = start;
      if (!is_white_space(decode_at(text, probe))) break;
      end = start;
    }
    std::string core = text.substr(begin, end - begin);
    // The first mark ends up innermost. Underline, superscript and subscript have no Markdown
    // syntax, so HTML tags serve both outputs.
    for (const ExportMark& mark : *run.marks) {
      switch (mark.index()) {
        case 0: core = html ? "<strong>" + core + "</strong>" : "**" + core + "**"; break;
        case 1: core = html ? "<em>" + core + "</em>" : "*" + core + "*"; break;
        case 2: core = "<u>" + core + "</u>"; break;
        case 3: core = "<sup>" + core + "</sup>"; break;
        case 4: core = "<sub>" + core + "</sub>"; break;
        default: notes.emplace(kCapitalsNote); break;
      }
    }
    text = text.substr(0, begin) + core + text.substr(end);
  }
  // Both refusals keep the text, marks included, and add a note.
  if (run.link) {
    if (!run.link->external) {
      notes.emplace(kInternalLinkNote);
    } else if (!link_scheme_allowed(run.link->href)) {
      notes.emplace(kSchemeNote);
    } else if (html) {
      text = "<a href=\"" + attribute_escape(encode_link_destination(run.link->href, true)) + "\">" + text + "</a>";
    } else {
      text = "[" + text + "](" + encode_link_destination(run.link->href, false) + ")";
    }
  }
  return text;
}

}  // namespace vmq::edit
