// The parser reads the usual tags by a shortcut; every other tag goes
// through the tokenizer's events. Whatever the input and the limits, both
// ways must give the same tree or the same error, and charge the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "pptx/test/corpus_xml_parts.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx {
namespace {

namespace fs = std::filesystem;

// What one parse leaves behind. The defaulted equality covers all four members, so two failed
// parses with the same message still differ if one charged more events or text bytes before it
// stopped.
struct Outcome {
  std::string error;  // empty on success
  std::string tree;
  uint64_t events = 0;
  uint64_t text_bytes = 0;
  bool operator==(const Outcome&) const = default;
};

// Runs one parser on a budget of its own, so nothing charged by an earlier run counts against this
// one. On an error the caller's tree stays as it was passed in.
template <class Parse>
Outcome outcome(std::string_view xml, const ParseLimits& limits, Parse parse, XmlElement* tree = nullptr) {
  ParseBudget budget(limits);
  auto result = parse(xml, "ppt/slides/slide1.xml", budget);
  Outcome out;
  if (auto* error = std::get_if<opc::PackageError>(&result)) {
    out.error = error->display();
  } else {
    // The tree is written out before it is moved to the caller; the other way round, the text
    // would come from a moved-from element.
    out.tree = element_to_string(std::get<XmlElement>(result));
    if (tree) *tree = std::get<XmlElement>(std::move(result));
  }
  out.events = budget.xml_events;
  out.text_bytes = budget.xml_text_bytes;
  return out;
}

// Compares the two ways; the trees are compared as trees too, since the
// text form leaves attribute order and adjacent texts unchecked.
void expect_same(std::string_view xml, const ParseLimits& limits = {}) {
  // Both start out default-constructed and are filled only on success, so when both parses fail
  // the tree comparison at the end sees two untouched elements and the error texts and charges
  // decide.
  XmlElement fast_tree;
  XmlElement reference_tree;
  const Outcome fast = outcome(xml, limits, parse_xml_part, &fast_tree);
  const Outcome reference = outcome(xml, limits, xml_detail::parse_xml_part_by_events, &reference_tree);
  EXPECT_EQ(fast, reference) << "input: " << xml << "\n  fast: " << fast.error << fast.tree
                             << "\n  reference: " << reference.error << reference.tree;
  EXPECT_TRUE(fast_tree == reference_tree) << xml;
}

// Names are an 'a' followed by k as two base-26 letters, so ascending k gives names in byte order.
// The values follow the position, not the name: three descending ones read aac="0" aab="1"
// aaa="2". Counts up to 676 keep the letters within a to z.
std::string repeated_attributes(size_t count, bool ascending) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const size_t k = ascending ? i : count - 1 - i;
    out += " a" + std::string(1, static_cast<char>('a' + k / 26)) + std::string(1, static_cast<char>('a' + k % 26)) +
           "=\"" + std::to_string(i) + "\"";
  }
  return out;
}

// Many of these are malformed on purpose, so a test that uses the list can ask only that two
// readings agree, not that they succeed.
std::vector<std::string> crafted_inputs() {
  std::vector<std::string> inputs = {
      "<r><a b=\"1\" c='2'/><x:y z:w=\"v\" >t</x:y></r>",
      "<?xml version=\"1.0\"?>\n<r>\n  <a b = \"1\"\tc=\n'2' />\r\n</r>",
      "<r><a b=\"1\r\n2\" c=\"x\ty\"\r\n d=\"3\"/></r>",
      "<r><a b=\"&amp;&#x41;\" c=\"&lt;\"/>&amp;<b c=\"\x01\"/></r>",
      "<r><\xC3\xA9 a=\"1\"/><a \xC3\xA9=\"2\"/><a b=\"\xC3\xA9\"/><a b=\"\xFF\"/></r>",
      "<r><a b=\"1\" c=\"2\" b=\"3\"/><a d=\"1\" b=\"2\" c=\"3\"/><a c=\"1\" b=\"2\" c=\"3\"/></r>",
      "<r><a bb=\"1\" b=\"2\" ba=\"3\"/><a x=\"1\" x=\"2\"/><a ab=\"\" aa=\"\"/></r>",
      "<r><a b=\"1\"c=\"2\"/></r>",
      "<r><a b=1/></r>",
      "<r><a b=\"1/></r>",
      "<r><a b=\"<\"/></r>",
      "<r><a b='\"' c=\"'\"/></r>",
      "<r><a =\"\"/></r>",
      "<r><a b/></r>",
      "<r><a / ></r>",
      "<r><a b=\"1\" / ></r>",
      "<r><a></b></r>",
      "<r><a></a ></r>",
      "<r><a><b></a></b></r>",
      "<r><a;b/></r>",
      "<r><a b;c=\"1\"/></r>",
      "<r><a-b.c d-e.f=\"1\" #x=\"2\"/></r>",
      "<r><abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWX=\"1\"/></r>",
      "<r><!-- c --><?pi x?><![CDATA[<x>]]><a/></r>",
      "<!DOCTYPE r><r/>",
      "<r><!DOCTYPE x></r>",
      "<r><!ENTITY x></r>",
      "<r/><r/>",
      "<r></r><a/>",
      "<r/>text",
      "<r><a/></r><b/>",
      "<r><a><b><c><d><e/></d></c></b></a></r>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><a b=\"\xE9\" c=\"x\"/><\xE9/></r>",
      "<?xml version=\"1.0\" encoding=\"nonsense\"?><r/>",
      "\xEF\xBB\xBF<r><a b=\"1\"/></r>",
      "<r><a b=\"1\"></a><a b=\"2\" /><a></a></r>",
      "<r>a<b/>c&#233;d<e>f</e></r>",
      "<r><a\n b=\"1\"\n/></r>",
      "<r><a b=\"1\"\t/></r>",
      "<r><a b=\"1\" c=\"2\"></a ></r>",
      "<r><a:b x=\"1\"></a:bc></r>",
      "<r><ab></a></r>",
      "<r><a></ab></r>",
      // The shortcut and the general path hand over at every depth, each
      // matching end tags of elements the other opened.
      "<r><a><b>t</b><!--c--></a><d><e f='1'>&amp;</e></d><!--z--></r>",
      "<r><a><b><c><d>t</d>u</c>v</b>w</a>x</r>",
      "<r><a><b><c/></b>t</a>u</r>",
      "<r><a><b>t</c></a></r>",
      "<r><a><b>t</b></c></r>",
      "<r><a b='&amp;'><c/></a><d b='&lt;'>t<e/></d></r>",
      "<r><a>t<b>u<c>v</c></b></a><a>t</a ><a>t</a></r>",
      "<r><a><b/></a>t</r>",
      "<r><a>t</a></r>t",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><\xE9><a/></\xE9><\xE9>t</\xE9></r>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><\xC3\xA9><a/></\xC3\x83\xC2\xA9></r>",
  };
  for (const size_t count : {15u, 16u, 17u, 20u})
    for (const bool ascending : {true, false}) inputs.push_back("<r><e" + repeated_attributes(count, ascending) + "/></r>");
  // Names and values ending on either side of 16-byte blocks.
  for (size_t pad = 0; pad < 18; ++pad) {
    // Names run from 1 to 18 bytes and serve both the element and its first attribute, so the
    // start of the first value shifts by two bytes per step. Ten values for each name add 180
    // inputs.
    const std::string name = "n" + std::string(pad, 'm');
    for (const std::string& value : {std::string(), std::string("v"), std::string(15, 'v'), std::string(16, 'v'), std::string(17, 'v'),
                                    std::string(33, 'v'), std::string(14, 'v') + "&amp;", std::string(15, 'v') + "\n",
                                    std::string(16, 'v') + "\xC3\xA9", std::string(13, 'v') + "<"})
      inputs.push_back("<r><" + name + " " + name + "=\"" + value + "\" z='" + value + "'/></r>");
  }
  return inputs;
}

TEST(XmlUsualTags, CraftedInputsAndEveryTruncationParseAlike) {
  for (const std::string& input : crafted_inputs()) {
    // Cuts run from the empty text to the whole input, both included. The prefix is a view into
    // the full string, so what follows a cut in memory is the rest of the input, not a terminator.
    for (size_t length = 0; length <= input.size(); ++length) expect_same(std::string_view(input).substr(0, length));
  }
}

// One limit changes at a time, from 0 up, while the rest keep their defaults. The upper ends leave
// room: the elements nest 4 deep against 6, the longest attribute list has 3 entries against 4,
// and attribute names and values add up to 23 bytes against 30.
TEST(XmlUsualTags, EveryLimitFailsAlike) {
  const std::string input =
      "<r><a b=\"1\" c=\"22\"/><d><e f=\"333\" g=\"4\" h=\"55\"/><e/></d><d e=\"1\"><f><g h=\"7\"/></f></d>"
      "<i k=\"1\" j=\"22\"/></r>";
  struct Limit {
    uint64_t ParseLimits::*field;
    uint64_t up_to;
  };
  for (const Limit& limit : {Limit{&ParseLimits::max_xml_events, 40}, Limit{&ParseLimits::max_xml_depth, 6},
                             Limit{&ParseLimits::max_attributes_per_element, 4},
                             Limit{&ParseLimits::max_attribute_bytes, 12}, Limit{&ParseLimits::max_xml_text_bytes, 30}}) {
    for (uint64_t value = 0; value <= limit.up_to; ++value) {
      ParseLimits limits;
      limits.*limit.field = value;
      expect_same(input, limits);
    }
  }
}

TEST(XmlUsualTags, EveryCorpusPartParsesAlike) {
  size_t parts = 0;
  const bool found = testing::for_each_corpus_xml_part(
      [&](const fs::path&, std::string_view, std::string_view text) {
        expect_same(text);
        ++parts;
      });
  // GTEST_SKIP returns from the test, so the count below is checked only when the corpus is there.
  // A corpus that is found but yields no part then fails instead of passing without a comparison.
  if (!found) GTEST_SKIP() << "shared corpus not found at " << testing::corpus_directory();
  EXPECT_GT(parts, 0u);
}

}  // namespace
}  // namespace vmq::pptx
