/*
 * Assembles a small PresentationML package as strings and hands it to the package writer. The
 * chained setters record slides, comments, extra parts and presentation markup, and parts() turns
 * that state into one ordered list, from which both build() and find() work, so a test that looks
 * up a part sees the text that gets written. notes() differs in writing its parts at once and
 * linking them to slides already recorded, so slide() has to come first. Names and texts go into
 * the markup as given, so callers pass them already escaped for XML. The free functions at the end
 * read a finished package back.
 */
#include "pptx/testing/deck_builder.h"

#include <stdexcept>
#include <variant>

#include "opc/package/package_entries.h"
#include "opc/package/package_writer.h"

namespace vmq::pptx::testing {

namespace {

// The leading space matters: this is appended straight after an element name, as in "<p:sld"
// followed by the declarations.
constexpr const char* kNamespaces =
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kPresentationMl = "application/vnd.openxmlformats-officedocument.presentationml.";

// Ids are written as given and not checked for duplicates, so callers keep them unique within one
// part.
std::string relationships_xml(const std::vector<PartRelationship>& relationships) {
  std::string text = std::string(kDeclaration) +
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& relationship : relationships) {
    text += "<Relationship Id=\"" + relationship.id + "\" Type=\"";
    // A tail containing "://" is taken as a complete type and written unchanged; "image" instead
    // gets the common officeDocument prefix. This lets a test use relationship types from outside
    // that namespace.
    text += relationship.type_tail.find("://") == std::string::npos ? kRelationshipTypes + relationship.type_tail
                                                                     : relationship.type_tail;
    text += "\" Target=\"" + relationship.target + "\"/>";
  }
  return text + "</Relationships>";
}

// The properties that have to open a shape tree, before its first shape. They use shape id 1, so
// shapes placed in the tree should start from 2.
std::string group_root() {
  return "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
         "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
         "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";
}

// Wraps a shape tree in a part whose root is named without its prefix: "sld" gives p:sld. The tail
// lands after p:cSld, where the schema expects a colour map or a colour map override; slides and
// notes pass none.
std::string tree_part(const std::string& root, const std::string& tree, const std::string& tail = "") {
  return std::string(kDeclaration) + "<p:" + root + kNamespaces + "><p:cSld><p:spTree>" + group_root() + tree +
         "</p:spTree></p:cSld>" + tail + "</p:" + root + ">";
}

// Names and values pair up by index, so dk1 is 000000 and accent1 is 4472C4. Both arrays and the
// loop bound have to stay at twelve, and the order follows the schema's sequence for a colour
// scheme.
std::string theme_xml() {
  std::string colors;
  const char* names[] = {"dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4",
                         "accent5", "accent6", "hlink", "folHlink"};
  const char* values[] = {"000000", "FFFFFF", "44546A", "E7E6E6", "4472C4", "ED7D31",
                          "A5A5A5", "FFC000", "5B9BD5", "70AD47", "0563C1", "954F72"};
  for (int i = 0; i < 12; ++i) {
    colors += std::string("<a:") + names[i] + "><a:srgbClr val=\"" + values[i] + "\"/></a:" + names[i] + ">";
  }
  return std::string(kDeclaration) +
         "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Test\"><a:themeElements>"
         "<a:clrScheme name=\"Test\">" +
         colors +
         "</a:clrScheme><a:fontScheme name=\"Test\"><a:majorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/>"
         "<a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/>"
         "<a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Test\"><a:fillStyleLst/>"
         "<a:lnStyleLst/><a:effectStyleLst/><a:bgFillStyleLst/></a:fmtScheme></a:themeElements></a:theme>";
}

// Shared by the slide master and the notes master. It sends the logical names to theme slots: bg1
// goes to lt1, which theme_xml() sets to FFFFFF.
constexpr const char* kColorMap =
    "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
    "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
    "folHlink=\"folHlink\"/>";

}  // namespace

// Positions and sizes are in EMU, 914400 to the inch, so the box is 4 by 1 inches. The text
// becomes a single run, and markup characters in it have to be escaped by the caller.
std::string text_shape(uint32_t id, const std::string& name, const std::string& text, int64_t x, int64_t y) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
         "\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + std::to_string(x) +
         "\" y=\"" + std::to_string(y) +
         "\"/><a:ext cx=\"3657600\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
         "</p:spPr><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\"/><a:t>" +
         text + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

// The embed id has to match a relationship passed to slide() in `extra`; nothing here checks that
// it exists.
std::string picture_shape(uint32_t id, const std::string& name, const std::string& embed) {
  return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
         "\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + embed +
         "\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
         "<a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>"
         "</p:pic>";
}

DeckBuilder::DeckBuilder() = default;

// The layout takes rId1, so ids in `extra` have to differ from it, and also from rIdNotes and
// rIdComments, which are added later. The number names the part files and is the key by which
// notes() and comment() find the slide; the slide id only appears in the presentation's list.
DeckBuilder& DeckBuilder::slide(uint32_t number, uint32_t slide_id, std::string tree,
                                std::vector<PartRelationship> extra) {
  std::vector<PartRelationship> relationships{{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}};
  for (auto& relationship : extra) relationships.push_back(std::move(relationship));
  slides_.push_back({number, slide_id, std::move(tree), std::move(relationships)});
  return *this;
}

// Call this after slide() for the same number, since only entries already recorded receive the
// rIdNotes relationship, and once per slide, since each call adds that relationship again.
DeckBuilder& DeckBuilder::notes(uint32_t number, const std::string& text) {
  const std::string n = std::to_string(number);
  for (SlideEntry& entry : slides_) {
    if (entry.number == number) entry.relationships.push_back({"rIdNotes", "notesSlide", "../notesSlides/notesSlide" + n + ".xml"});
  }
  const std::string body =
      "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Notes Placeholder 2\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\" "
      "idx=\"1\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>" +
      text + "</a:t></a:r></a:p></p:txBody></p:sp>";
  // Stored through part(), so the notes text is fixed from here on and is emitted with the extra
  // parts, after the slides.
  part("ppt/notesSlides/notesSlide" + n + ".xml", tree_part("notes", body), std::string(kPresentationMl) + "notesSlide+xml");
  part("ppt/notesSlides/_rels/notesSlide" + n + ".xml.rels",
       relationships_xml({{"rId1", "notesMaster", "../notesMasters/notesMaster1.xml"},
                          {"rId2", "slide", "../slides/slide" + n + ".xml"}}));
  notes_master_ = true;
  return *this;
}

// Only recorded here. The position in this list, across all slides, later becomes the comment's
// index.
DeckBuilder& DeckBuilder::comment(uint32_t number, const std::string& text) {
  comments_.emplace_back(number, text);
  return *this;
}

// A second call with the same name replaces content and type but keeps the first call's place in
// the order. Only extra parts are compared, so the name should not be one that parts() generates
// itself.
DeckBuilder& DeckBuilder::part(std::string name, std::string content, std::string content_type) {
  for (Part& existing : extra_parts_) {
    if (existing.name == name) {
      existing.content = std::move(content);
      existing.content_type = std::move(content_type);
      return *this;
    }
  }
  extra_parts_.push_back({std::move(name), std::move(content), std::move(content_type)});
  return *this;
}

// Replaces any earlier tail instead of appending to it.
DeckBuilder& DeckBuilder::presentation_tail(std::string xml) {
  presentation_tail_ = std::move(xml);
  return *this;
}

// Builds the whole list afresh on each call without touching the builder, so setters may still be
// used afterwards. Content types are worked out last, because they depend on the finished list,
// and are then put in front.
std::vector<DeckBuilder::Part> DeckBuilder::parts() const {
  std::vector<Part> out;
  std::vector<PartRelationship> presentation_relationships{
      {"rId1", "slideMaster", "slideMasters/slideMaster1.xml"}, {"rId2", "theme", "theme/theme1.xml"}};
  std::string slide_list;
  for (const SlideEntry& entry : slides_) {
    const std::string n = std::to_string(entry.number);
    // Starting at 100 keeps slide ids clear of rId1 to rId4, which the master, theme, notes master
    // and comment authors use: slide 1 gets rId101.
    const std::string id = "rId" + std::to_string(100 + entry.number);
    presentation_relationships.push_back({id, "slide", "slides/slide" + n + ".xml"});
    slide_list += "<p:sldId id=\"" + std::to_string(entry.id) + "\" r:id=\"" + id + "\"/>";
  }
  if (notes_master_) presentation_relationships.push_back({"rId3", "notesMaster", "notesMasters/notesMaster1.xml"});
  if (!comments_.empty()) presentation_relationships.push_back({"rId4", "commentAuthors", "commentAuthors.xml"});

  out.push_back({"_rels/.rels", relationships_xml({{"rId1", "officeDocument", "ppt/presentation.xml"}}), ""});
  // Master and layout ids share one number space that starts at 2147483648 (2^31), so the master
  // takes that value and the two layouts below take the next two. The slide size is 10 by 7.5
  // inches.
  out.push_back({"ppt/presentation.xml",
                 std::string(kDeclaration) + "<p:presentation" + kNamespaces +
                     "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                     "<p:sldIdLst>" +
                     slide_list +
                     "</p:sldIdLst><p:sldSz cx=\"9144000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>" +
                     presentation_tail_ + "</p:presentation>",
                 std::string(kPresentationMl) + "presentation.main+xml"});
  out.push_back({"ppt/_rels/presentation.xml.rels", relationships_xml(presentation_relationships), ""});
  out.push_back({"ppt/slideMasters/slideMaster1.xml",
                 tree_part("sldMaster", "",
                           std::string(kColorMap) +
                               "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
                               "<p:sldLayoutId id=\"2147483650\" r:id=\"rId2\"/></p:sldLayoutIdLst>"),
                 std::string(kPresentationMl) + "slideMaster+xml"});
  out.push_back({"ppt/slideMasters/_rels/slideMaster1.xml.rels",
                 relationships_xml({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"},
                                    {"rId2", "slideLayout", "../slideLayouts/slideLayout2.xml"},
                                    {"rId3", "theme", "../theme/theme1.xml"}}),
                 ""});
  // Both layouts point back at the single master, matching the two layout ids that the master
  // lists. Slides use layout 1 unless `extra` adds more.
  for (int layout = 1; layout <= 2; ++layout) {
    const std::string n = std::to_string(layout);
    out.push_back({"ppt/slideLayouts/slideLayout" + n + ".xml",
                   tree_part("sldLayout", "", "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>"),
                   std::string(kPresentationMl) + "slideLayout+xml"});
    out.push_back({"ppt/slideLayouts/_rels/slideLayout" + n + ".xml.rels",
                   relationships_xml({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}}), ""});
  }
  out.push_back({"ppt/theme/theme1.xml", theme_xml(), "application/vnd.openxmlformats-officedocument.theme+xml"});
  if (notes_master_) {
    out.push_back({"ppt/notesMasters/notesMaster1.xml", tree_part("notesMaster", "", kColorMap),
                   std::string(kPresentationMl) + "notesMaster+xml"});
    out.push_back({"ppt/notesMasters/_rels/notesMaster1.xml.rels",
                   relationships_xml({{"rId1", "theme", "../theme/theme1.xml"}}), ""});
  }
  if (!comments_.empty()) {
    // The last index equals the number of comments because indexes are handed out from 1 over the
    // whole list.
    out.push_back({"ppt/commentAuthors.xml",
                   std::string(kDeclaration) + "<p:cmAuthorLst" + kNamespaces +
                       "><p:cmAuthor id=\"0\" name=\"Ann\" initials=\"A\" lastIdx=\"" +
                       std::to_string(comments_.size()) + "\" clrIdx=\"0\"/></p:cmAuthorLst>",
                   std::string(kPresentationMl) + "commentAuthors+xml"});
  }
  for (const SlideEntry& entry : slides_) {
    const std::string n = std::to_string(entry.number);
    // A copy, because the comments relationship added below must not pile up in the builder when
    // parts() runs again.
    std::vector<PartRelationship> relationships = entry.relationships;
    std::string comment_list;
    for (size_t i = 0; i < comments_.size(); ++i) {
      if (comments_[i].first != entry.number) continue;
      // The index counts over the deck, not the slide: comments on slides 1, 2 and 1 give slide 1
      // the indexes 1 and 3, and slide 2 the index 2.
      comment_list += "<p:cm authorId=\"0\" dt=\"2024-01-01T00:00:00.000\" idx=\"" + std::to_string(i + 1) +
                      "\"><p:pos x=\"10\" y=\"10\"/><p:text>" + comments_[i].second + "</p:text></p:cm>";
    }
    out.push_back({"ppt/slides/slide" + n + ".xml", tree_part("sld", entry.tree), std::string(kPresentationMl) + "slide+xml"});
    // A slide without comments gets neither the part nor the relationship, so no empty list is
    // written.
    if (!comment_list.empty()) {
      relationships.push_back({"rIdComments", "comments", "../comments/comment" + n + ".xml"});
      out.push_back({"ppt/comments/comment" + n + ".xml",
                     std::string(kDeclaration) + "<p:cmLst" + kNamespaces + ">" + comment_list + "</p:cmLst>",
                     std::string(kPresentationMl) + "comments+xml"});
    }
    // Written after the comment step, which may have added a relationship.
    out.push_back({"ppt/slides/_rels/slide" + n + ".xml.rels", relationships_xml(relationships), ""});
  }
  for (const Part& part : extra_parts_) out.push_back(part);

  std::string types =
      std::string(kDeclaration) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>";
  // Relationship parts carry an empty type and fall under the "rels" default above. Part names
  // here start with a slash, while the entry names in the package do not.
  for (const Part& part : out) {
    if (!part.content_type.empty()) {
      types += "<Override PartName=\"/" + part.name + "\" ContentType=\"" + part.content_type + "\"/>";
    }
  }
  types += "</Types>";
  // Inserted after the loop, so the content types part does not list itself.
  out.insert(out.begin(), Part{"[Content_Types].xml", std::move(types), ""});
  return out;
}

// The parts are a fresh list, so their strings can be moved out. Their content types are dropped
// here because they are already written into the first entry.
std::vector<uint8_t> DeckBuilder::build() const {
  std::vector<opc::PackagePart> list;
  for (Part& part : parts()) list.push_back({std::move(part.name), std::move(part.content)});
  opc::AssemblyResult written = opc::write_package_plain(list);
  // A writer error becomes an exception, so a test stops here instead of going on with an unusable
  // package.
  if (auto* error = std::get_if<opc::AssemblyError>(&written)) throw std::runtime_error(error->text);
  return std::move(std::get<std::vector<uint8_t>>(written));
}

// Assembles all parts on each call and returns a copy of the first match. The content types part
// can be looked up too, under "[Content_Types].xml".
std::optional<std::string> DeckBuilder::find(const std::string& name) const {
  for (const Part& part : parts()) {
    if (part.name == name) return part.content;
  }
  return std::nullopt;
}

// An unreadable package and a missing entry both give nullopt, so a caller cannot tell them apart
// by the result.
std::optional<std::string> package_entry(const std::vector<uint8_t>& package, const std::string& name) {
  auto entries = opc::read_package_entries(package);
  if (std::holds_alternative<opc::PackageError>(entries)) return std::nullopt;
  for (const opc::PackagePart& part : std::get<opc::PackageEntries>(entries).parts) {
    // Copied into a string of its own, so the result does not depend on the entries, which go away
    // on return.
    if (part.path == name) return std::string(part.bytes.view());
  }
  return std::nullopt;
}

// An unreadable package gives an empty list rather than an error.
std::vector<std::string> package_entry_names(const std::vector<uint8_t>& package) {
  std::vector<std::string> names;
  auto entries = opc::read_package_entries(package);
  if (std::holds_alternative<opc::PackageError>(entries)) return names;
  for (const opc::PackagePart& part : std::get<opc::PackageEntries>(entries).parts) names.push_back(part.path);
  return names;
}

}  // namespace vmq::pptx::testing
