#include "pptx/write/storable_text.h"

#include "pptx/xml/text_decoding.h"

namespace vmq::pptx::write {

bool is_xml_character(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::string storable_text(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const uint32_t cp = xml::next_code_point(utf8, pos);
    xml::append_utf8(is_xml_character(cp) ? cp : 0xFFFD, out);
  }
  return out;
}

}  // namespace vmq::pptx::write
