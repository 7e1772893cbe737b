// A big part parsed in pieces gives exactly the tree, the error and the
// budget charges of the parse in one piece, whatever the limits; the plan
// of where to cut understands the markup or declines.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/split_parse.h"

namespace vmq::pptx {
namespace {

class Threads final : public opc::TaskRunner {
 public:
  bool worth_threads(size_t tasks, uint64_t) const override { return tasks > 1; }
  void run(size_t count, const std::function<void(size_t)>& task) override {
    tasks += count;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < count; ++i) threads.emplace_back([&, i] { task(i); });
    for (std::thread& thread : threads) thread.join();
  }
  size_t tasks = 0;
};

// A slide of `shapes` shapes with the markup a piece has to get right:
// references, CDATA, comments and whitespace between siblings, quoted '>'.
std::string big_slide(int shapes, const std::string& tail = "") {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sld a=\"1\"><p:cSld><p:spTree>\n";
  for (int i = 0; i < shapes; ++i) {
    xml += "  <p:sp id=\"" + std::to_string(i) + "\" q='a>b' r=\"&lt;&#x41;\"><a:t>x &amp; y" + std::to_string(i) +
           "</a:t><!-- <p:sp> --><![CDATA[<raw>]]><a:pt x=\"1\" y=\"2\"/></p:sp>\n";
    if (i % 100 == 7) xml += "<?pi <p:sp>?>text between \xC3\xA9 siblings";
  }
  return xml + tail + "</p:spTree></p:cSld><p:clrMapOvr/></p:sld>";
}

struct Outcome {
  std::string result;
  uint64_t bytes, events, text;
  bool operator==(const Outcome&) const = default;
};

Outcome outcome(const opc::PackageResult<XmlElement>& result, const ParseBudget& budget) {
  std::string shown = std::holds_alternative<XmlElement>(result)
                          ? element_to_string(std::get<XmlElement>(result))
                          : "error: " + std::get<opc::PackageError>(result).display();
  return {shown, budget.xml_bytes, budget.xml_events, budget.xml_text_bytes};
}

Outcome whole(const std::string& xml, const ParseLimits& limits) {
  ParseBudget budget(limits);
  budget.xml_events = 5;  // as if an earlier part had charged some
  return outcome(parse_xml_part(xml, testing::kPart, budget), budget);
}

// `pieces` counts the frame and the pieces parsed side by side.
Outcome in_pieces(const std::string& xml, const ParseLimits& limits, size_t* pieces = nullptr) {
  Threads threads;
  ParseBudget budget(limits);
  budget.xml_events = 5;
  Outcome got = outcome(parse_xml_part_in_pieces(xml, testing::kPart, budget, threads), budget);
  if (pieces) *pieces = threads.tasks;
  return got;
}

TEST(XmlSplitParse, PiecesGiveTheTreeAndTheChargesOfTheWholeParse) {
  const std::string xml = big_slide(3000);
  ASSERT_GT(xml.size(), 300u * 1024);
  const Outcome expected = whole(xml, ParseLimits{});
  ASSERT_FALSE(expected.result.starts_with("error")) << expected.result.substr(0, 300);
  size_t pieces = 0;
  EXPECT_EQ(in_pieces(xml, ParseLimits{}, &pieces), expected);
  EXPECT_GT(pieces, 4u);
}

TEST(XmlSplitParse, LimitsAndErrorsAreThoseOfTheWholeParse) {
  const std::string xml = big_slide(3000);
  const Outcome full = whole(xml, ParseLimits{});
  struct Case {
    const char* name;
    std::function<void(ParseLimits&)> set;
  };
  const std::vector<Case> cases = {
      {"events just enough", [&](ParseLimits& l) { l.max_xml_events = full.events; }},
      {"events one short", [&](ParseLimits& l) { l.max_xml_events = full.events - 1; }},
      {"text one short", [&](ParseLimits& l) { l.max_xml_text_bytes = full.text - 1; }},
      {"bytes one short", [&](ParseLimits& l) { l.max_xml_bytes = xml.size() - 1; }},
      {"depth of the shapes' children", [](ParseLimits& l) { l.max_xml_depth = 4; }},
      {"depth one more", [](ParseLimits& l) { l.max_xml_depth = 5; }},
      {"depth zero", [](ParseLimits& l) { l.max_xml_depth = 0; }},
      {"attributes", [](ParseLimits& l) { l.max_attributes_per_element = 2; }},
  };
  for (const Case& c : cases) {
    ParseLimits limits;
    c.set(limits);
    EXPECT_EQ(in_pieces(xml, limits), whole(xml, limits)) << c.name;
  }
  // Broken markup late in the content, early in it, and in the frame.
  for (const std::string& broken : {big_slide(3000, "<p:sp>"), big_slide(3000, "</p:sp>"),
                                    "<p:x" + big_slide(3000).substr(60), big_slide(3000) + "<extra/>",
                                    big_slide(3000, "<a:t>&bogus;</a:t>"), big_slide(3000, "<a:t>\xFF</a:t>")}) {
    const Outcome expected = whole(broken, ParseLimits{});
    EXPECT_TRUE(expected.result.starts_with("error")) << expected.result.substr(0, 200);
    EXPECT_EQ(in_pieces(broken, ParseLimits{}), expected);
  }
}

TEST(XmlSplitParse, MutatedPartsGiveWhatTheWholeParseGives) {
  // Markup fragments dropped anywhere, so that the scan which plans the cut
  // meets every way of being wrong about where elements begin and end.
  const std::vector<std::string> fragments = {"<", ">", "\"", "'", "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>",
                                              "</p:sp>", "<p:sp>", "<p:sp/>", "&", "/", "\xC3", "<!DOCTYPE x>"};
  const std::string base = big_slide(2600);
  std::mt19937 random(20261215);
  size_t failures = 0, cut = 0;
  for (int round = 0; round < 60; ++round) {
    std::string xml = base;
    for (int edit = 0; edit < 1 + round % 3; ++edit) {
      const size_t at = std::uniform_int_distribution<size_t>(0, xml.size() - 1)(random);
      if (round % 5 == 4)
        xml.erase(at, 1);
      else
        xml.insert(at, fragments[std::uniform_int_distribution<size_t>(0, fragments.size() - 1)(random)]);
    }
    const Outcome expected = whole(xml, ParseLimits{});
    failures += expected.result.starts_with("error");
    size_t pieces = 0;
    ASSERT_EQ(in_pieces(xml, ParseLimits{}, &pieces), expected) << "round " << round;
    cut += pieces > 0;
  }
  EXPECT_GT(failures, 10u);
  EXPECT_GT(cut, 10u);  // and many were parsed in pieces, not declined by the plan
}

TEST(XmlSplitParse, PlanFindsTheRunOfSiblingsOrDeclines) {
  const std::string xml = big_slide(300);
  const auto plan = plan_split(xml, 8);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->path, (std::vector<size_t>{0, 0}));  // sld > cSld > spTree
  EXPECT_EQ(plan->child_starts.size(), 300u);
  EXPECT_EQ(xml.substr(plan->content_end, 11), "</p:spTree>");
  EXPECT_EQ(xml.substr(plan->child_starts[0], 6), "<p:sp ");
  // Parts the scan does not take on plainly.
  for (const std::string& declined :
       {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + xml.substr(xml.find('\n')),
        "<!DOCTYPE x>" + xml.substr(xml.find('\n')), std::string("\xFF\xFE") + xml, xml.substr(0, xml.size() - 8),
        xml + "<second/>", std::string("<a>") + std::string(3000, 'x') + "</a>"})
    EXPECT_FALSE(plan_split(declined, 8).has_value()) << declined.substr(0, 60);
  // A byte-order mark: read as UTF-8 whatever is declared.
  EXPECT_TRUE(plan_split("\xEF\xBB\xBF" + xml, 8).has_value());
}

}  // namespace
}  // namespace vmq::pptx
