/*
 * Gets font bytes from the repository or from an installed font, registers them in a FontStore and
 * builds the resolved values that text tests use as input. A family has to be registered before
 * style_of can find it. A repository face that reads empty, a failed registration or an unknown
 * family fails an expectation but lets the test run on, while a missing system font just gives an
 * empty result.
 */
#include "text/test/text_test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "text/support/unicode.h"

namespace vmq::text::testing {

namespace {

// A file that can't be opened gives an empty vector, because the stream iterators then meet at
// once.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<uint8_t> test_face(const std::string& name) {
  auto bytes = read_file(std::string(VMQ_REPO_ROOT) + "/src/text/test/faces/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

std::string system_font_path(const std::string& family, const std::string& style) {
  // The doubled backslash reaches fc-list as \n, which its format expands to put each match on its
  // own line.
  const std::string command = "fc-list --format '%{file}\\n' ':family=" + family + ":style=" + style + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char line[4096];
  std::string path;
  // Only the first match is read; with no output the path stays empty, which system_face turns
  // into nullopt.
  if (fgets(line, sizeof line, pipe) != nullptr) {
    path = line;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  }
  pclose(pipe);
  return path;
}

std::optional<std::vector<uint8_t>> system_face(const std::string& family, const std::string& style) {
  const std::string path = system_font_path(family, style);
  if (path.empty()) return std::nullopt;
  auto bytes = read_file(path);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

FontId must_register(FontStore& store, const std::string& family, const std::vector<uint8_t>& data, bool bold,
                     bool italic) {
  auto id = store.register_face(family, data, bold, italic);
  EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message());
  // After a failed registration the caller gets 0 and keeps running.
  return id.ok() ? *id : 0;
}

ResolvedRunStyle style_of(const FontStore& store, const std::string& family, float size_pt) {
  ResolvedRunStyle style;
  const FamilyEntry* entry = store.find_family(family_key(family), false, false);
  EXPECT_NE(entry, nullptr) << family;
  if (entry != nullptr) style.entry = *entry;
  style.family = family;
  style.color = "#000000";
  style.size_pt = style.metrics_size_pt = size_pt;
  return style;
}

ResolvedParagraph paragraph_of(std::vector<ResolvedRun> runs) {
  ResolvedParagraph p;
  p.runs = std::move(runs);
  return p;
}

ResolvedParagraphs paragraphs_of(std::vector<ResolvedParagraph> list) {
  ResolvedParagraphs p;
  p.paragraphs = std::move(list);
  return p;
}

}  // namespace vmq::text::testing
