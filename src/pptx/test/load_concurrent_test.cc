// Reading the parts of a package on several threads gives the same package,
// and the same error for every limit breach, as reading them one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "load_test_support.h"
#include "pptx/load/package_loader.h"
#include "pptx/model/package/pptx_package_json.h"

namespace vmq::pptx::load {
namespace {

using testing::minimal_package;
using testing::notes_xml;
using testing::rel;
using testing::rels_part;
using testing::slide_xml;

constexpr LoadOptions kInTurn{.concurrent = false};
constexpr LoadOptions kThreaded{.concurrent = true, .max_threads = 4};

// The package text, or the error's text: what a caller can see of a load.
std::string outcome(const opc::PackageResult<PptxPackage>& result) {
  if (const auto* error = std::get_if<opc::PackageError>(&result)) return "error: " + error->display();
  return package_to_json(std::get<PptxPackage>(result));
}

std::string text_shape(int id, int paragraphs, int runs) {
  std::string body = "<p:txBody><a:bodyPr/>";
  for (int p = 0; p < paragraphs; ++p) {
    body += "<a:p>";
    for (int r = 0; r < runs; ++r) body += "<a:r><a:t>s" + std::to_string(id) + "p" + std::to_string(p) + "</a:t></a:r>";
    body += "</a:p>";
  }
  body += "</p:txBody>";
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Box " + std::to_string(id) +
         "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/>" + body + "</p:sp>";
}

// Slides of different sizes, each with a notes slide, plus layouts and a
// master, so every threaded stage has several parts to share out.
std::vector<uint8_t> many_part_deck(int slides) {
  std::string ids;
  std::vector<std::string> presentation_rels;
  for (int i = 1; i <= slides; ++i) {
    ids += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
    presentation_rels.push_back(rel("rId" + std::to_string(i), "slide", "slides/slide" + std::to_string(i) + ".xml"));
  }
  auto builder = minimal_package(ids, rels_part(presentation_rels));
  for (int i = 1; i <= slides; ++i) {
    std::string tree;
    for (int shape = 0; shape < 1 + i % 4; ++shape) tree += text_shape(2 + shape, 1 + (i + shape) % 3, 1 + i % 2);
    const std::string name = "slide" + std::to_string(i) + ".xml";
    builder.set("ppt/slides/" + name, slide_xml(i % 3 == 0 ? "show=\"0\"" : "", tree));
    builder.set("ppt/slides/_rels/" + name + ".rels",
                rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(1 + i % 3) + ".xml"),
                           rel("rId2", "notesSlide", "../notesSlides/notesSlide" + std::to_string(i) + ".xml")}));
    builder.set("ppt/notesSlides/notesSlide" + std::to_string(i) + ".xml",
                notes_xml("<a:p><a:r><a:t>note " + std::to_string(i) + "</a:t></a:r></a:p>"));
  }
  for (int i = 1; i <= 3; ++i) {
    builder.set("ppt/slideLayouts/slideLayout" + std::to_string(i) + ".xml",
                "<p:sldLayout xmlns:p=\"p\" xmlns:a=\"a\" type=\"obj\"><p:cSld><p:spTree>" + text_shape(2, i, 1) +
                    "</p:spTree></p:cSld></p:sldLayout>");
  }
  builder.set("ppt/slideMasters/slideMaster1.xml",
              "<p:sldMaster xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree>" + text_shape(2, 2, 2) +
                  "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\"/></p:sldMaster>");
  return builder.build();
}

TEST(LoadConcurrent, ManyPartDeckMatchesTheLoadInTurn) {
  const std::vector<uint8_t> deck = many_part_deck(40);
  const std::string in_turn = outcome(parse_package(deck, ParseLimits{}, kInTurn));
  ASSERT_FALSE(in_turn.starts_with("error")) << in_turn;
  EXPECT_EQ(outcome(parse_package(deck, ParseLimits{}, kThreaded)), in_turn);
  EXPECT_EQ(outcome(parse_package(deck, ParseLimits{}, LoadOptions{.max_threads = 2})), in_turn);
  EXPECT_EQ(outcome(parse_package(deck, ParseLimits{})), in_turn);
}

// Every limit at every value up to what the deck needs: the threaded load
// fails with the same error (same part, same limit) as the load in turn, or
// succeeds with the same package.
TEST(LoadConcurrent, EveryLimitBreachNamesTheSamePartAndLimit) {
  const std::vector<uint8_t> deck = many_part_deck(24);
  struct Sweep {
    const char* name;
    uint64_t ParseLimits::*limit;
    uint64_t up_to;
    uint64_t step;
  };
  const Sweep sweeps[] = {
      {"shapes", &ParseLimits::max_shapes, 80, 3},
      {"paragraphs", &ParseLimits::max_paragraphs, 160, 5},
      {"runs", &ParseLimits::max_runs, 260, 7},
      {"xmlEvents", &ParseLimits::max_xml_events, 4000, 61},
      {"xmlBytes", &ParseLimits::max_xml_bytes, 60000, 997},
      {"xmlTextBytes", &ParseLimits::max_xml_text_bytes, 2000, 31},
  };
  for (const Sweep& sweep : sweeps) {
    size_t failures = 0;
    for (uint64_t value = 0; value <= sweep.up_to; value += sweep.step) {
      ParseLimits limits;
      limits.*sweep.limit = value;
      const std::string in_turn = outcome(parse_package(deck, limits, kInTurn));
      if (in_turn.starts_with("error")) ++failures;
      ASSERT_EQ(outcome(parse_package(deck, limits, kThreaded)), in_turn) << sweep.name << " = " << value;
    }
    EXPECT_GT(failures, 1u) << sweep.name << ": the sweep never reached the limit";
  }
}

TEST(LoadConcurrent, BrokenPartGivesTheSameErrorAsTheLoadInTurn) {
  auto deck = many_part_deck(12);
  // Rebuild with one slide cut short; the parts after it are read ahead.
  std::string ids;
  std::vector<std::string> presentation_rels;
  for (int i = 1; i <= 12; ++i) {
    ids += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
    presentation_rels.push_back(rel("rId" + std::to_string(i), "slide", "slides/slide" + std::to_string(i) + ".xml"));
  }
  auto builder = minimal_package(ids, rels_part(presentation_rels));
  for (int i = 1; i <= 12; ++i)
    builder.set("ppt/slides/slide" + std::to_string(i) + ".xml", i == 7 ? "<p:sld xmlns:p=\"p\"><p:cSld>" : slide_xml());
  const std::vector<uint8_t> broken = builder.build();
  const std::string in_turn = outcome(parse_package(broken, ParseLimits{}, kInTurn));
  ASSERT_TRUE(in_turn.starts_with("error")) << in_turn;
  EXPECT_NE(in_turn.find("slide7.xml"), std::string::npos) << in_turn;
  EXPECT_EQ(outcome(parse_package(broken, ParseLimits{}, kThreaded)), in_turn);
}

TEST(LoadConcurrent, CorpusDecksMatchTheLoadInTurn) {
  const std::filesystem::path corpus = std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
  std::vector<std::filesystem::path> decks;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() == ".pptx") decks.push_back(entry.path());
  }
  std::sort(decks.begin(), decks.end());
  ASSERT_FALSE(decks.empty());
  for (const std::filesystem::path& path : decks) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(outcome(parse_package(bytes, ParseLimits{}, kThreaded)),
              outcome(parse_package(bytes, ParseLimits{}, kInTurn)))
        << path.filename();
  }
}

// A damaged container (a CRC, deflate data or a header hit) fails alike
// whether its entries are inflated ahead on threads or in turn.
TEST(LoadConcurrent, DamagedCorpusDeckFailsAsTheLoadInTurn) {
  const std::filesystem::path deck = std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx" / "KEY02.pptx";
  if (!std::filesystem::is_regular_file(deck)) GTEST_SKIP() << "no shared corpus deck " << deck;
  std::ifstream file(deck, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (double at : {0.02, 0.3, 0.6, 0.93, 0.97}) {
    std::vector<uint8_t> damaged = bytes;
    damaged[static_cast<size_t>(at * static_cast<double>(damaged.size()))] ^= 0x55;
    const std::string in_turn = outcome(parse_package(damaged, ParseLimits{}, kInTurn));
    EXPECT_EQ(outcome(parse_package(damaged, ParseLimits{}, kThreaded)), in_turn) << at;
    EXPECT_EQ(outcome(parse_package(damaged, ParseLimits{}, LoadOptions{})), in_turn) << at;
  }
}

}  // namespace
}  // namespace vmq::pptx::load
