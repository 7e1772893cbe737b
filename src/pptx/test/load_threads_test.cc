// The loader's shared worker threads: every task runs once whoever runs it,
// failures come back to the caller, loads on several threads at once do not
// disturb each other, and masters, layouts and themes read alongside the
// slides give the package (or the error) of the load in turn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "load_test_support.h"
#include "pptx/load/load_pool.h"
#include "pptx/load/package_loader.h"
#include "pptx/model/package/pptx_package_json.h"

namespace vmq::pptx::load {
namespace {

using testing::minimal_package;
using testing::rel;
using testing::rels_part;
using testing::slide_xml;

std::string outcome(const opc::PackageResult<PptxPackage>& result) {
  if (const auto* error = std::get_if<opc::PackageError>(&result)) return "error: " + error->display();
  return package_to_json(std::get<PptxPackage>(result));
}

TEST(LoadPool, EveryTaskRunsOnceOnAtMostTheThreadsAsked) {
  struct Case {
    unsigned threads;
    size_t count;
  };
  for (const Case& c : {Case{1, 5}, Case{2, 1}, Case{2, 100}, Case{4, 3}, Case{8, 1000}}) {
    LoadPool pool(c.threads);
    ASSERT_LE(pool.threads(), c.threads);
    std::vector<std::atomic<int>> calls(c.count);
    std::mutex mutex;
    std::set<std::thread::id> runners;
    pool.run(c.count, [&](size_t index) {
      calls[index].fetch_add(1);
      std::lock_guard lock(mutex);
      runners.insert(std::this_thread::get_id());
    });
    for (size_t index = 0; index < c.count; ++index) EXPECT_EQ(calls[index].load(), 1) << index;
    EXPECT_LE(runners.size(), pool.threads()) << c.threads << " threads, " << c.count << " tasks";
    if (c.threads == 1) {
      EXPECT_EQ(*runners.begin(), std::this_thread::get_id());
    }
  }
}

TEST(LoadPool, FirstFailureComesBackAfterEveryTaskRan) {
  for (unsigned threads : {1u, 4u}) {
    LoadPool pool(threads);
    std::atomic<int> calls{0};
    EXPECT_THROW(pool.run(64,
                          [&](size_t index) {
                            calls.fetch_add(1);
                            if (index % 10 == 3) throw std::runtime_error("task failed");
                          }),
                 std::runtime_error);
    EXPECT_EQ(calls.load(), 64);
    // The pool still works after a failed batch.
    std::atomic<int> again{0};
    pool.run(16, [&](size_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 16);
  }
}

// run() returns only once every task has ended, whether the helpers' last
// tasks end while the caller still waits awake or only after it slept.
TEST(LoadPool, ReturnsOnlyAfterTheHelpersLastTasksEnd) {
  LoadPool pool(8);
  for (auto pause : {std::chrono::microseconds(0), std::chrono::microseconds(20), std::chrono::microseconds(3000)}) {
    for (size_t count : {2u, 9u, 40u}) {
      std::atomic<size_t> ended{0};
      pool.run(count, [&](size_t index) {
        // The caller takes index 0 first and ends at once; helpers hold the rest.
        if (index != 0) std::this_thread::sleep_for(pause);
        ended.fetch_add(1);
      });
      EXPECT_EQ(ended.load(), count) << pause.count() << " us pause, " << count << " tasks";
    }
  }
}

// A task that runs a batch of its own finishes even when every worker is
// taken: each caller works on its own batch.
TEST(LoadPool, NestedBatchesAndManyCallersFinish) {
  constexpr int kCallers = 6;
  std::atomic<int> inner{0};
  std::vector<std::thread> callers;
  for (int caller = 0; caller < kCallers; ++caller) {
    callers.emplace_back([&] {
      LoadPool pool(8);
      pool.run(8, [&](size_t) {
        LoadPool nested(8);
        nested.run(8, [&](size_t) { inner.fetch_add(1); });
      });
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(inner.load(), kCallers * 8 * 8);
}

// Every helper asked for is woken: a batch whose tasks only finish once
// every thread asked for runs one of them at the same time still finishes.
TEST(LoadPool, EveryHelperAskedForJoinsTheBatch) {
  LoadPool pool(4);
  if (pool.threads() < 4) GTEST_SKIP() << "fewer than four threads here";
  // Every worker started and asleep, so that only a wake-up brings it in.
  pool.run(64, [](size_t) {});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::atomic<unsigned> running{0};
  std::atomic<bool> timed_out{false};
  pool.run(pool.threads(), [&](size_t) {
    running.fetch_add(1);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running.load() < pool.threads()) {
      if (std::chrono::steady_clock::now() > give_up) {
        timed_out = true;
        return;
      }
      std::this_thread::yield();
    }
  });
  EXPECT_FALSE(timed_out.load());
}

std::string text_shape(int id, int paragraphs) {
  std::string body = "<p:txBody><a:bodyPr/>";
  for (int p = 0; p < paragraphs; ++p) body += "<a:p><a:r><a:t>t" + std::to_string(id * 10 + p) + "</a:t></a:r></a:p>";
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"S\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>"
         "<p:spPr/>" + body + "</p:txBody></p:sp>";
}

std::string theme_xml(const std::string& name, const std::string& accent) {
  return "<a:theme xmlns:a=\"a\" name=\"" + name + "\"><a:themeElements><a:clrScheme name=\"c\"><a:accent1>"
         "<a:srgbClr val=\"" + accent + "\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
}

// Slides of uneven sizes, two masters the presentation names, each naming
// its layouts and a theme, plus a layout and a theme nobody names.
testing::PackageBuilder family_deck(int slides) {
  std::string ids;
  std::vector<std::string> presentation_rels;
  for (int i = 1; i <= slides; ++i) {
    ids += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
    presentation_rels.push_back(rel("rId" + std::to_string(i), "slide", "slides/slide" + std::to_string(i) + ".xml"));
  }
  for (int m = 1; m <= 2; ++m) {
    presentation_rels.push_back(rel("rM" + std::to_string(m), "slideMaster",
                                    "slideMasters/slideMaster" + std::to_string(m) + ".xml"));
  }
  auto builder = minimal_package(ids, rels_part(presentation_rels));
  // Master 2 is named first.
  builder.set("ppt/presentation.xml",
              "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldMasterIdLst>"
              "<p:sldMasterId id=\"2147483649\" r:id=\"rM2\"/><p:sldMasterId id=\"2147483648\" r:id=\"rM1\"/>"
              "</p:sldMasterIdLst><p:sldIdLst>" +
                  ids + "</p:sldIdLst></p:presentation>");
  for (int i = 1; i <= slides; ++i) {
    std::string tree;
    for (int shape = 0; shape < 1 + (i * 7) % 9; ++shape) tree += text_shape(2 + shape, 1 + (i + shape) % 4);
    const std::string name = "slide" + std::to_string(i) + ".xml";
    builder.set("ppt/slides/" + name, slide_xml("", tree));
    builder.set("ppt/slides/_rels/" + name + ".rels",
                rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(1 + i % 4) + ".xml")}));
  }
  for (int m = 1; m <= 2; ++m) {
    const std::string name = "slideMaster" + std::to_string(m) + ".xml";
    builder.set("ppt/slideMasters/" + name,
                "<p:sldMaster xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree>" + text_shape(2, 1 + m) +
                    "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\"/></p:sldMaster>");
    // Master 2 names its layouts in reverse, and a theme master 1 names too.
    const int first = m == 1 ? 1 : 4, second = m == 1 ? 2 : 3;
    builder.set("ppt/slideMasters/_rels/" + name + ".rels",
                rels_part({rel("rId1", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(first) + ".xml"),
                           rel("rId2", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(second) + ".xml"),
                           rel("rId3", "theme", "../theme/theme" + std::to_string(m == 1 ? 2 : 1) + ".xml")}));
  }
  for (int l = 1; l <= 5; ++l) {
    builder.set("ppt/slideLayouts/slideLayout" + std::to_string(l) + ".xml",
                "<p:sldLayout xmlns:p=\"p\" xmlns:a=\"a\" type=\"obj\"><p:cSld><p:spTree>" + text_shape(2, l) +
                    "</p:spTree></p:cSld></p:sldLayout>");
  }
  for (int t = 1; t <= 3; ++t)
    builder.set("ppt/theme/theme" + std::to_string(t) + ".xml", theme_xml("T" + std::to_string(t), "00000" + std::to_string(t)));
  // Read alongside the slide parts, taken in turn after them.
  builder.set("ppt/tableStyles.xml",
              "<a:tblStyleLst xmlns:a=\"a\" def=\"{D}\"><a:tblStyle styleId=\"{D}\" styleName=\"S\">"
              "<a:wholeTbl><a:tcTxStyle b=\"on\"/></a:wholeTbl></a:tblStyle></a:tblStyleLst>");
  return builder;
}

constexpr LoadOptions kInTurn{.concurrent = false};

TEST(LoadThreads, MastersLayoutsAndThemesReadAlongsideSlidesMatchTheLoadInTurn) {
  for (int slides : {1, 9, 40}) {
    const std::vector<uint8_t> deck = family_deck(slides).build();
    const std::string in_turn = outcome(parse_package(deck, ParseLimits{}, kInTurn));
    ASSERT_FALSE(in_turn.starts_with("error")) << in_turn;
    ASSERT_NE(in_turn.find("T2"), std::string::npos);
    for (unsigned threads : {0u, 2u, 3u, 8u})
      EXPECT_EQ(outcome(parse_package(deck, ParseLimits{}, LoadOptions{.max_threads = threads})), in_turn)
          << slides << " slides, " << threads << " threads";
  }
}

TEST(LoadThreads, BigSlidesTornDownOnTheThreadsMatchTheLoadInTurn) {
  // Big enough (a few hundred kilobytes, thousands of shapes) for the tree
  // to go down on several threads once it is read.
  auto builder = family_deck(4);
  std::string tree;
  for (int shape = 0; shape < 2500; ++shape) tree += text_shape(2 + shape, 1 + shape % 3);
  builder.set("ppt/slides/slide2.xml", slide_xml("", tree));
  builder.set("ppt/slides/slide3.xml", slide_xml("", tree + "<p:sp>"));  // and one that does not parse
  const std::vector<uint8_t> broken = builder.build();
  builder.set("ppt/slides/slide3.xml", slide_xml("", tree));
  const std::vector<uint8_t> deck = builder.build();
  for (const auto* bytes : {&deck, &broken}) {
    const std::string in_turn = outcome(parse_package(*bytes, ParseLimits{}, kInTurn));
    ASSERT_EQ(in_turn.starts_with("error"), bytes == &broken) << in_turn.substr(0, 200);
    for (unsigned threads : {2u, 8u})
      EXPECT_EQ(outcome(parse_package(*bytes, ParseLimits{}, LoadOptions{.max_threads = threads})), in_turn);
  }
}

TEST(LoadThreads, LimitBreachesAndBrokenPartsMatchTheLoadInTurn) {
  const std::vector<uint8_t> deck = family_deck(20).build();
  const LoadOptions threaded{.max_threads = 3};
  // Sweeps of a package-wide limit (relationship parts are read side by
  // side too): each breach, wherever it falls, is the in-turn one.
  // The last, finer sweep lands on the table styles and content types,
  // read ahead on a worker and charged last.
  struct Sweep {
    const char* name;
    uint64_t ParseLimits::*limit;
    uint64_t first, last, step;
  };
  for (const Sweep& sweep : {Sweep{"xmlBytes", &ParseLimits::max_xml_bytes, 0, 40000, 613},
                             Sweep{"relationships", &ParseLimits::max_relationships, 0, 80, 7},
                             Sweep{"xmlBytes", &ParseLimits::max_xml_bytes, 37400, 38400, 9}}) {
    size_t failures = 0;
    for (uint64_t value = sweep.first; value <= sweep.last; value += sweep.step) {
      ParseLimits limits;
      limits.*sweep.limit = value;
      const std::string in_turn = outcome(parse_package(deck, limits, kInTurn));
      failures += in_turn.starts_with("error");
      ASSERT_EQ(outcome(parse_package(deck, limits, threaded)), in_turn) << sweep.name << " = " << value;
    }
    EXPECT_GT(failures, 3u) << sweep.name;
  }

  struct Broken {
    const char* part;
    const char* content;  // null removes the part
  };
  for (const Broken& broken : {Broken{"ppt/theme/theme2.xml", "<a:theme"}, Broken{"ppt/slideLayouts/slideLayout4.xml", nullptr},
                               Broken{"ppt/slideMasters/slideMaster2.xml", "<p:sldMaster xmlns:p=\"p\"><p:cSld>"},
                               Broken{"ppt/slides/slide20.xml", "<p:sld"},
                               Broken{"ppt/slides/_rels/slide7.xml.rels", "<Relationships"},
                               Broken{"ppt/tableStyles.xml", "<a:tblStyleLst xmlns:a=\"a\">"},
                               Broken{"[Content_Types].xml", "<Types><Default Extension=\"xml\"></Types>"},
                               Broken{"ppt/slides/_rels/slide9.xml.rels",
                                      "<Relationships><Relationship Id=\"rId1\" Type=\"t\" "
                                      "Target=\"../../../x.xml\"/></Relationships>"}}) {
    auto builder = family_deck(20);
    if (broken.content)
      builder.set(broken.part, broken.content);
    else
      builder.remove(broken.part);
    const std::vector<uint8_t> bytes = builder.build();
    const std::string in_turn = outcome(parse_package(bytes, ParseLimits{}, kInTurn));
    ASSERT_TRUE(in_turn.starts_with("error")) << broken.part << ": " << in_turn;
    EXPECT_EQ(outcome(parse_package(bytes, ParseLimits{}, threaded)), in_turn) << broken.part;
  }
}

TEST(LoadThreads, LoadsOnSeveralThreadsAtOnceGiveTheirOwnPackages) {
  const std::vector<uint8_t> small = family_deck(3).build();
  const std::vector<uint8_t> large = family_deck(30).build();
  const std::string small_in_turn = outcome(parse_package(small, ParseLimits{}, kInTurn));
  const std::string large_in_turn = outcome(parse_package(large, ParseLimits{}, kInTurn));
  std::atomic<int> mismatches{0};
  std::vector<std::thread> loaders;
  for (int loader = 0; loader < 6; ++loader) {
    loaders.emplace_back([&, loader] {
      for (int round = 0; round < 3; ++round) {
        const bool use_large = (loader + round) % 2 == 0;
        const std::string got =
            outcome(parse_package(use_large ? large : small, ParseLimits{}, LoadOptions{.max_threads = 4}));
        if (got != (use_large ? large_in_turn : small_in_turn)) mismatches.fetch_add(1);
      }
    });
  }
  for (std::thread& loader : loaders) loader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace vmq::pptx::load
