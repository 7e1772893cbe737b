#include "load_test_support.h"

#include <stdexcept>

#include "opc/package/package_writer.h"

namespace vmq::pptx::load::testing {

std::string rel(const std::string& id, const std::string& type_tail, const std::string& target,
                const std::string& mode) {
  std::string text = "<Relationship Id=\"" + id + "\" Type=\"" + kRelTypes + type_tail + "\" Target=\"" + target + "\"";
  if (!mode.empty()) text += " TargetMode=\"" + mode + "\"";
  return text + "/>";
}

std::string rels_part(const std::vector<std::string>& relationships) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const std::string& relationship : relationships) text += relationship;
  return text + "</Relationships>";
}

PackageBuilder& PackageBuilder::set(const std::string& name, const std::string& content) {
  for (auto& part : parts) {
    if (part.first == name) {
      part.second = content;
      return *this;
    }
  }
  parts.emplace_back(name, content);
  return *this;
}

PackageBuilder& PackageBuilder::remove(const std::string& name) {
  std::erase_if(parts, [&](const auto& part) { return part.first == name; });
  return *this;
}

std::vector<uint8_t> PackageBuilder::build() const {
  std::vector<opc::PackagePart> list;
  for (const auto& [name, content] : parts) list.push_back({name, std::vector<uint8_t>(content.begin(), content.end())});
  opc::AssemblyResult written = opc::write_package_plain(list);
  if (auto* error = std::get_if<opc::AssemblyError>(&written)) throw std::runtime_error(error->text);
  return std::get<std::vector<uint8_t>>(written);
}

PackageBuilder minimal_package(const std::string& slide_ids, const std::string& presentation_rels) {
  PackageBuilder builder;
  builder.set("[Content_Types].xml",
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Default Extension=\"png\" ContentType=\"image/png\"/></Types>");
  builder.set("_rels/.rels", rels_part({rel("rId1", "officeDocument", "ppt/presentation.xml")}));
  builder.set("ppt/presentation.xml",
              "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldIdLst>" + slide_ids + "</p:sldIdLst></p:presentation>");
  if (!presentation_rels.empty()) builder.set("ppt/_rels/presentation.xml.rels", presentation_rels);
  return builder;
}

std::string slide_xml(const std::string& root_attributes, const std::string& tree) {
  return "<p:sld xmlns:p=\"p\" xmlns:a=\"a\" " + root_attributes + "><p:cSld><p:spTree>" + tree +
         "</p:spTree></p:cSld></p:sld>";
}

std::string notes_xml(const std::string& paragraphs, const std::string& extra_shapes) {
  return "<p:notes xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree>" + extra_shapes +
         "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Notes\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\"/></p:nvPr>"
         "</p:nvSpPr><p:txBody>" +
         paragraphs + "</p:txBody></p:sp></p:spTree></p:cSld></p:notes>";
}

}  // namespace vmq::pptx::load::testing
