// Fuzzes the opening snapshot through the XML of one deck's parts: the input
// is a slide, its layout, their master and its theme, split at NUL bytes,
// wrapped here into an otherwise fixed package. Mutating the XML rather
// than the archive reaches the part readers and every row of the snapshot;
// what is checked of the deck is opening_snapshot_check.h's.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "edit/fuzz/opening_snapshot_check.h"
#include "opc/zip/zip_writer.h"

namespace {

constexpr std::string_view kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string relationships(std::initializer_list<std::array<std::string_view, 3>> items) {
  std::string out = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& [id, type, target] : items) {
    out += "<Relationship Id=\"";
    out += id;
    out += "\" Type=\"";
    out += kRelationshipTypes;
    out += type;
    out += "\" Target=\"";
    out += target;
    out += "\"/>";
  }
  return out + "</Relationships>";
}

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::array<std::string_view, 4> parts;  // slide, layout, master, theme
  size_t at = 0;
  for (size_t i = 0; i < parts.size() && at <= input.size(); ++i) {
    const size_t stop = i + 1 < parts.size() ? std::min(input.find('\0', at), input.size()) : input.size();
    parts[i] = input.substr(at, stop - at);
    at = stop + 1;
  }
  const std::string fixed[][2] = {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "</Types>"},
      {"_rels/.rels", relationships({{"rId1", "officeDocument", "ppt/presentation.xml"}})},
      {"ppt/presentation.xml",
       "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
       "</p:sldMasterIdLst><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/></p:sldIdLst>"
       "<p:sldSz cx=\"9144000\" cy=\"6858000\"/></p:presentation>"},
      {"ppt/_rels/presentation.xml.rels",
       relationships({{"rId1", "slideMaster", "slideMasters/slideMaster1.xml"}, {"rId2", "slide", "slides/slide1.xml"}})},
      {"ppt/slides/_rels/slide1.xml.rels", relationships({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}})},
      {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
       relationships({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}})},
      {"ppt/slideMasters/_rels/slideMaster1.xml.rels",
       relationships({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}, {"rId2", "theme", "../theme/theme1.xml"}})},
  };
  const std::string_view part_names[] = {"ppt/slides/slide1.xml", "ppt/slideLayouts/slideLayout1.xml",
                                         "ppt/slideMasters/slideMaster1.xml", "ppt/theme/theme1.xml"};
  vmq::opc::zip::ZipWriter writer;
  for (const auto& [name, text] : fixed) {
    if (writer.add_deflated(name, bytes_of(text))) return 0;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    if (writer.add_deflated(part_names[i], bytes_of(parts[i]))) return 0;
  }
  auto archive = writer.finish();
  if (!std::holds_alternative<std::vector<uint8_t>>(archive)) return 0;

  vmq::edit::fuzzing::check_opening_snapshot(std::get<std::vector<uint8_t>>(archive));
  return 0;
}
