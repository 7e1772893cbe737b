// Runs the slide, layout and master readers over every part of every deck
// in the shared corpus (under the sanitizers in test builds).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "opc/package/package_entries.h"
#include "pptx/read/slide/common_slide_data.h"
#include "pptx/test/read_test_support.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

namespace fs = std::filesystem;

fs::path corpus_dir() { return fs::path(VMQ_REPO_ROOT) / ".." / "shared" / "corpus" / "pptx"; }

bool is_content_part(const std::string& path) {
  for (std::string_view folder : {"ppt/slides/", "ppt/slideLayouts/", "ppt/slideMasters/"}) {
    if (path.rfind(folder, 0) == 0 && path.find('/', folder.size()) == std::string::npos && path.ends_with(".xml"))
      return true;
  }
  return false;
}

// Target relative to the source part's folder, with "." and ".." resolved;
// none when it climbs out of the package or is external.
std::optional<std::string> resolve_target(const std::string& source, std::string_view target) {
  std::vector<std::string> segments;
  std::string_view rest = target;
  if (!rest.empty() && rest[0] == '/') {
    rest.remove_prefix(1);
  } else {
    std::string_view folder(source);
    folder = folder.substr(0, folder.rfind('/') == std::string_view::npos ? 0 : folder.rfind('/'));
    size_t start = 0;
    while (start < folder.size()) {
      size_t slash = folder.find('/', start);
      if (slash == std::string_view::npos) slash = folder.size();
      segments.emplace_back(folder.substr(start, slash - start));
      start = slash + 1;
    }
  }
  size_t start = 0;
  while (start <= rest.size()) {
    size_t slash = rest.find('/', start);
    if (slash == std::string_view::npos) slash = rest.size();
    std::string_view segment = rest.substr(start, slash - start);
    if (segment == "..") {
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.emplace_back(segment);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& segment : segments) out += (out.empty() ? "" : "/") + segment;
  return out;
}

Relationships read_relationships(const opc::PackageEntries& entries, const std::string& part, ParseBudget& budget) {
  Relationships out;
  size_t slash = part.rfind('/');
  std::string rels = part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
  const opc::PackagePart* found = entries.lookup.find(rels);
  if (!found) return out;
  auto root = parse_xml_part(std::string_view(reinterpret_cast<const char*>(found->bytes.data()), found->bytes.size()),
                             rels, budget);
  if (!std::holds_alternative<XmlElement>(root)) return out;
  for (const XmlNode& node : std::get<XmlElement>(root).children) {
    const XmlElement* element = node.as_element();
    if (!element || local_name(element->name) != "Relationship") continue;
    Relationship relationship;
    if (const XmlString* id = get_attribute(*element, "Id")) relationship.id = id->str();
    if (const XmlString* type = get_attribute(*element, "Type")) relationship.relationship_type = type->str();
    const XmlString* mode = get_attribute(*element, "TargetMode");
    const XmlString* target = get_attribute(*element, "Target");
    if (target && !(mode && *mode == "External")) relationship.resolved_target = resolve_target(part, *target);
    out.push_back(std::move(relationship));
  }
  return out;
}

TEST(ReadCorpus, EverySlideLayoutAndMasterReads) {
  if (!fs::is_directory(corpus_dir())) GTEST_SKIP() << "shared corpus not found at " << corpus_dir();
  size_t decks = 0;
  size_t parts = 0;
  for (const auto& file : fs::directory_iterator(corpus_dir())) {
    if (file.path().extension() != ".pptx") continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto entries = opc::read_package_entries(bytes);
    if (!std::holds_alternative<opc::PackageEntries>(entries)) continue;  // the container's own tests cover these
    ++decks;
    const auto& package = std::get<opc::PackageEntries>(entries);
    ParseLimits limits;
    ParseBudget budget(limits);
    for (const opc::PackagePart& part : package.parts) {
      if (!is_content_part(part.path)) continue;
      Relationships relationships = read_relationships(package, part.path, budget);
      auto root = parse_xml_part(std::string_view(reinterpret_cast<const char*>(part.bytes.data()), part.bytes.size()),
                                 part.path, budget);
      ASSERT_TRUE(std::holds_alternative<XmlElement>(root)) << file.path() << " " << part.path;
      auto data = read_common_slide_data(std::get<XmlElement>(root), PartContext{relationships, part.path, budget});
      EXPECT_EQ(testing::error_text(data), "") << file.path() << " " << part.path;
      ++parts;
    }
  }
  EXPECT_GT(decks, 0u);
  EXPECT_GT(parts, 0u);
}

}  // namespace
}  // namespace vmq::pptx::read
