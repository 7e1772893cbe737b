// Tagged unions (shape kinds, graphic payloads, table rows) are read in one
// pass when they can be; the buffered reading is the reference. Package
// texts of small decks, and mutants of them around every tag, must read to
// the same records or the same error either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "json/text_source.h"
#include "pptx/load/package_loader.h"
#include "pptx/model/package/pptx_package_json.h"

namespace vmq::pptx {
namespace {

// "ok <text written back>" or the error's text.
std::string outcome(std::string_view text, bool one_pass) {
  PptxPackage package;
  json::Error error;
  json::TextSource source(text, true, error);
  if (!one_pass) source.stop_streaming_unions();
  bool ok = json::Codec<PptxPackage>::read(source, package);
  if (ok && source.peek_ws() >= 0) ok = source.fail_peek("trailing characters");
  return ok ? "ok " + package_to_json(package) : error.text();
}

// Where unions and the records inside them start.
std::vector<size_t> anchors(const std::string& text) {
  std::vector<size_t> at;
  for (const char* key : {"\"kind\":", "\"type\":", "\"cells\":", "\"rows\":", "\"height\":"}) {
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + 1)) at.push_back(pos);
  }
  return at;
}

// One edit near an anchor: a byte replaced, dropped or repeated, or a tag
// put in front of or beside a union's members.
std::string mutant(const std::string& text, const std::vector<size_t>& at, std::mt19937& random) {
  static const std::string kBytes = "{}[]:,\"0-9e.a\\ n";
  // Unknown members that buffering refuses and a plain skip would pass over.
  static const std::string kDeep = "\"x\":" + std::string(125, '[') + std::string(125, ']') + ",";
  static const std::string kInserts[] = {"\"kind\":\"group\",", "\"type\":\"chart\",", "\"type\":0,",
                                         "\"kind\":\"shape\"",   "{\"type\":\"table\"},", "\"x\":1e999,",
                                         "\"x\":\"\\ud800\",",   kDeep};
  std::string out = text;
  const size_t anchor = at[random() % at.size()];
  const size_t pos = std::min(out.size() - 1, anchor + random() % 48);
  switch (random() % 4) {
    case 0: out[pos] = kBytes[random() % kBytes.size()]; break;
    case 1: out.erase(pos, 1 + random() % 3); break;
    case 2: out.insert(pos, out.substr(pos, 1 + random() % 16)); break;
    default: out.insert(pos, kInserts[random() % std::size(kInserts)]); break;
  }
  return out;
}

TEST(PackageJsonOnePass, SmallDecksAndTheirMutantsReadAlikeEitherWay) {
  const auto corpus = std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
  std::mt19937 random(20261215);
  size_t read_ok = 0, failed = 0;
  for (const char* name : {"table_test2.pptx", "sample_pptx_grouping_issues.pptx", "shapes.pptx",
                           "features_steps_test_files_shp-groupshape.pptx"}) {
    std::ifstream file(corpus / name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto loaded = load::parse_package(bytes, ParseLimits{});
    ASSERT_TRUE(std::holds_alternative<PptxPackage>(loaded)) << name;
    PptxPackage& package = std::get<PptxPackage>(loaded);
    package.media.clear();  // their bytes are most of the text and hold no union
    const std::string text = package_to_json(package);
    ASSERT_EQ(outcome(text, true), "ok " + text) << name;
    const auto at = anchors(text);
    ASSERT_FALSE(at.empty()) << name;
    for (int i = 0; i < 300; ++i) {
      const std::string changed = mutant(text, at, random);
      const std::string one_pass = outcome(changed, true);
      ASSERT_EQ(one_pass, outcome(changed, false)) << name << " mutant " << i;
      (one_pass.starts_with("ok ") ? read_ok : failed) += 1;
    }
  }
  // Both outcomes are exercised, or the mutants test little.
  EXPECT_GT(read_ok, 100u);
  EXPECT_GT(failed, 100u);
}

}  // namespace
}  // namespace vmq::pptx
