#include "edit/error/edit_error.h"

#include <cstdio>

namespace vmq::edit {
namespace {

std::string prefixed(std::string_view prefix, const std::string& text) {
  std::string out(prefix);
  out += text;
  return out;
}

}  // namespace

std::string fmt_edit_error(const EditError& e) {
  switch (e.kind) {
    case EditErrorKind::InvalidClientId:
      return "invalid client ID " + std::to_string(e.first);
    case EditErrorKind::Parse:
      return prefixed("could not parse PPTX: ", e.text);
    case EditErrorKind::InvalidDeckState:
      return prefixed("invalid deck state: ", e.text);
    case EditErrorKind::CrdtUpdate:
      return prefixed("invalid vmq-crdt update: ", e.text);
    case EditErrorKind::CrdtStateVector:
      return prefixed("invalid vmq-crdt state vector: ", e.text);
    case EditErrorKind::SlideNotFound:
      return "slide " + e.text + " was not found";
    case EditErrorKind::ShapeNotFound:
      return "shape " + e.text + " was not found";
    case EditErrorKind::StoryNotFound:
      return "story " + e.text + " was not found";
    case EditErrorKind::CommentNotFound:
      return "comment " + e.text + " was not found";
    case EditErrorKind::InvalidComment:
      return prefixed("invalid comment: ", e.text);
    case EditErrorKind::IndexOutOfRange:
      return "index " + std::to_string(e.first) + " is outside length " + std::to_string(e.second);
    case EditErrorKind::RangeCrossesParagraph:
      return "text range " + std::to_string(e.first) + ".." + std::to_string(e.second) +
             " crosses a paragraph boundary";
    case EditErrorKind::InvalidGeometry:
      return prefixed("invalid shape geometry: ", e.text);
    case EditErrorKind::InvalidAdjustment:
      return prefixed("invalid shape adjustment: ", e.text);
    case EditErrorKind::InvalidText:
      return prefixed("invalid text: ", e.text);
    case EditErrorKind::ObserverFailed:
      return prefixed("update observer failed: ", e.text);
    case EditErrorKind::JsonBoundary:
      return prefixed("JSON boundary error: ", e.text);
    case EditErrorKind::Write:
      return prefixed("could not write PPTX: ", e.text);
  }
  return prefixed("invalid deck state: ", e.text);
}

namespace {

bool xml_char(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Decodes one UTF-8 sequence at `i`; returns false for a malformed one.
bool next_code_point(std::string_view s, size_t& i, uint32_t& cp) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  size_t len = 0;
  uint32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (s.size() - i < len) return false;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += len;
  return true;
}

}  // namespace

EditStatus check_xml_text(std::string_view utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = 0;
    if (!next_code_point(utf8, i, cp)) cp = 0xFFFE;  // reported like any unstorable character
    if (!xml_char(cp)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
      return EditError::with_text(EditErrorKind::InvalidText,
                                  std::string("character U+") + hex + " cannot be stored in a PPTX file");
    }
  }
  return std::nullopt;
}

}  // namespace vmq::edit
