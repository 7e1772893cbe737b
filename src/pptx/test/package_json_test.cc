// The package text as a whole: every record kind reads and writes back byte
// for byte; required members, defaults, left-out members and the array form
// of the package record.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/describe.h"
#include "pptx/model/package/pptx_package_json.h"
#include "pptx/model/package/slide_json.h"
#include "pptx/testing/sample_package.h"

namespace vmq::pptx {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

const char kPresentation[] =
    R"({"partPath":"ppt/presentation.xml","widthEmu":12192000,"heightEmu":6858000,"slides":[],"masterPartPaths":[]})";

Members minimal_members() {
  return {{"presentation", kPresentation}, {"slides", "[]"}, {"layouts", "[]"}, {"masters", "[]"},
          {"themes", "[]"},                {"media", "[]"},  {"relationships", "{}"}};
}

std::string object(const Members& members) {
  std::string out = "{";
  for (const auto& [key, value] : members) {
    if (out.size() > 1) out += ",";
    out += "\"" + key + "\":" + value;
  }
  return out + "}";
}

Members without(Members members, const std::string& key) {
  std::erase_if(members, [&](const auto& m) { return m.first == key; });
  return members;
}

Members with(Members members, const std::string& key, const std::string& value) {
  members.emplace_back(key, value);
  return members;
}

// Written back, or the error text.
std::string reread(const std::string& text) {
  auto package = package_from_json(text);
  if (!package.ok()) return package.error().text();
  return package_to_json(*package);
}

const std::string kMinimalWritten =
    std::string(R"({"presentation":)") + kPresentation +
    R"(,"slides":[],"layouts":[],"masters":[],"themes":[],"charts":[],"media":[],"relationships":{}})";

TEST(PackageJson, SamplePackageReadsAndWritesBackByteForByte) {
  const PptxPackage sample = testing::make_sample_package();
  const std::string text = package_to_json(sample);
  auto read = package_from_json(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_TRUE(read->same_content(sample));
  EXPECT_EQ(package_to_json(*read), text);
  EXPECT_TRUE(read->source_parts.empty());
  EXPECT_TRUE(read->source_bytes.empty());

  // Every optional member of the package record is present in the sample.
  for (const char* key : {"\"diagramDrawings\":", "\"tableStyles\":{\"defaultStyleId\":", "\"commentAuthors\":",
                          "\"comments\":", "\"commentFlavor\":\"modern\"", "\"shapeElements\":\"withConnectors\"}",
                          "\"backgroundPictures\":[null,", "\"fills\":[{", "null,{\"type\":\"gradient\""}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
  // write_pptx_package appends.
  std::string appended = "x";
  write_pptx_package(sample, appended);
  EXPECT_EQ(appended, "x" + text);
}

TEST(PackageJson, TextLackingOnlySlidesFailsAtItsEnd) {
  const PptxPackage sample = testing::make_sample_package();
  std::string text = package_to_json(sample);
  std::string slides = "[";
  for (size_t i = 0; i < sample.slides.size(); ++i) {
    if (i) slides += ",";
    write_slide(sample.slides[i], slides);
  }
  slides += "]";
  const std::string member = ",\"slides\":" + slides;
  size_t at = text.find(member);
  ASSERT_NE(at, std::string::npos);
  text.erase(at, member.size());
  auto read = package_from_json(text);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "missing field `slides`");
  EXPECT_EQ(read.error().line, 1u);
  EXPECT_EQ(read.error().column, text.size());
}

TEST(PackageJson, LargePackageReachesItsSize) {
  const PptxPackage large = testing::make_large_package(2 << 20);
  const std::string text = package_to_json(large);
  EXPECT_GE(text.size(), size_t{2} << 20);
  EXPECT_LT(text.size(), size_t{3} << 20);
  auto read = package_from_json(text);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_TRUE(read->same_content(large));
}

// Damaged texts fail cleanly: every cut of the sample text is refused, and
// a text that still reads after one byte is changed writes a text that
// reads back to the same record.
TEST(PackageJson, DamagedSampleTexts) {
  const std::string text = package_to_json(testing::make_sample_package());
  for (size_t cut = 0; cut < text.size(); cut += 257) {
    auto read = package_from_json(std::string_view(text).substr(0, cut));
    EXPECT_FALSE(read.ok()) << cut;
  }
  const char replacements[] = {'0', '"', '}', ']', ',', 'x', '\\', ' '};
  for (size_t at = 0; at < text.size(); at += 149) {
    std::string damaged = text;
    damaged[at] = replacements[at % sizeof(replacements)];
    auto read = package_from_json(damaged);
    if (!read.ok()) continue;
    std::string again = package_to_json(*read);
    auto reread = package_from_json(again);
    ASSERT_TRUE(reread.ok()) << at << ": " << reread.error().text();
    EXPECT_TRUE(reread->same_content(*read)) << at;
    EXPECT_EQ(package_to_json(*reread), again) << at;
  }
}

struct Case {
  const char* name;
  std::string input;
  std::string result;  // written back, or the error text
};

TEST(PackageJson, RecordRules) {
  const Members m = minimal_members();
  const std::string minimal = object(m);
  const std::string end = " at line 1 column ";
  auto at_end = [&](const std::string& text, const std::string& message) {
    return message + end + std::to_string(text.size());
  };
  const std::string no_media = object(without(m, "media"));
  const std::string no_first = object(without(without(m, "media"), "presentation"));
  const std::string capital = object(with(without(m, "slides"), "Slides", "[]"));
  auto written_with = [&](const std::string& extra) {
    std::string out = kMinimalWritten;
    return out.insert(out.size() - 1, extra);
  };
  const std::string p = kPresentation;
  const Case cases[] = {
      {"minimal", minimal, kMinimalWritten},
      {"white space around", " \t\r\n" + minimal + "\n \r\t", kMinimalWritten},
      {"no media", no_media, at_end(no_media, "missing field `media`")},
      {"first missing named", no_first, at_end(no_first, "missing field `presentation`")},
      {"keys are case-sensitive", capital, at_end(capital, "missing field `slides`")},
      {"with connectors", object(with(m, "shapeElements", R"("withConnectors")")),
       written_with(R"(,"shapeElements":"withConnectors")")},
      {"without connectors", object(with(m, "shapeElements", R"("withoutConnectors")")), kMinimalWritten},
      {"shape elements null", object(with(m, "shapeElements", "null")), ""},
      {"shape elements capital", object(with(m, "shapeElements", R"("WithConnectors")")), ""},
      {"flavor null", object(with(m, "commentFlavor", "null")), kMinimalWritten},
      {"flavor modern", object(with(m, "commentFlavor", R"("modern")")),
       std::string(kMinimalWritten).replace(kMinimalWritten.find(R"(,"relationships")"), 0,
                                            R"(,"commentFlavor":"modern")")},
      {"table styles empty", object(with(m, "tableStyles", "{}")), kMinimalWritten},
      {"table styles null", object(with(m, "tableStyles", "null")), ""},
      {"table styles twice", object(with(with(m, "tableStyles", "{}"), "tableStyles", "{}")), ""},
      {"charts null", object(with(m, "charts", "null")), ""},
      {"empty lists left out",
       object(with(with(with(m, "diagramDrawings", "[]"), "commentAuthors", "[]"), "comments", "[]")),
       kMinimalWritten},
      {"second object", minimal + "{}", ""},
      {"form feed after", minimal + "\f", ""},
      {"empty input", "", "EOF while parsing a value at line 1 column 0"},
      {"null", "null", "invalid type: null, expected struct PptxPackage at line 1 column 4"},
      {"array of seven", "[" + p + ",[],[],[],[],[],[]]", ""},
      {"array of thirteen", "[" + p + ",[],[],[],[],[],[],[],{},[],[],null,{}]", kMinimalWritten},
      {"array of fourteen", "[" + p + R"(,[],[],[],[],[],[],[],{},[],[],null,{},"withConnectors"])",
       written_with(R"(,"shapeElements":"withConnectors")")},
      {"array of fifteen", "[" + p + ",[],[],[],[],[],[],[],{},[],[],null,{},\"withConnectors\",1]", ""},
  };
  const std::pair<const char*, const char*> messages[] = {
      {"shape elements null", "expected value"},
      {"shape elements capital", "unknown variant `WithConnectors`, expected `withConnectors` or `withoutConnectors`"},
      {"table styles null", "invalid type: null, expected struct TableStyleList"},
      {"table styles twice", "duplicate field `tableStyles`"},
      {"charts null", "invalid type: null, expected a sequence"},
      {"second object", "trailing characters"},
      {"form feed after", "trailing characters"},
      {"array of seven", "invalid length 7, expected struct PptxPackage with 14 elements"},
      {"array of fifteen", "trailing characters"},
  };
  for (const Case& c : cases) {
    std::string expected = c.result;
    if (expected.empty()) {
      for (const auto& [name, message] : messages) {
        if (std::string(name) == c.name) expected = message;
      }
      auto read = package_from_json(c.input);
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.error().message, expected) << c.name;
      EXPECT_EQ(read.error().line, 1u) << c.name;
      continue;
    }
    EXPECT_EQ(reread(c.input), expected) << c.name;
  }
}

TEST(PackageJson, ErrorsNameTheirPosition) {
  // A second object starts at the character after the first one.
  const std::string minimal = object(minimal_members());
  auto read = package_from_json(minimal + "\n {}");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().text(), "trailing characters at line 2 column 2");
  // A damaged nested record: its own message and position.
  std::string bad = minimal;
  bad.replace(bad.find("\"slides\":[]"), 11, R"("slides":[{"partPath":1}])");
  read = package_from_json(bad);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "invalid type: integer `1`, expected a string");
}

// Legacy comment ids are built from author id and index, so two comments
// may share one; the package text keeps both, in order, and links nothing.
TEST(PackageJson, CommentIdsMayRepeat) {
  const std::string comment =
      R"({"id":"0:1","authorId":"0","slidePartPath":"ppt/slides/slide1.xml","text":"T","xEmu":0,"yEmu":0,"flavor":"legacy"})";
  const std::string other =
      R"({"id":"0:1","authorId":"9","slidePartPath":"ppt/slides/slide2.xml","text":"U","xEmu":1,"yEmu":2,"parentId":"x","flavor":"legacy"})";
  const std::string text = object(with(minimal_members(), "comments", "[" + comment + "," + other + "]"));
  auto read = package_from_json(text);
  ASSERT_TRUE(read.ok()) << read.error().text();
  ASSERT_EQ(read->comments.size(), 2u);
  EXPECT_EQ(read->comments[1].author_id, "9");
  EXPECT_NE(package_to_json(*read).find("[" + comment + "," + other + "]"), std::string::npos);
}

TEST(PackageJson, InvalidUtf8IsRefused) {
  std::string text = object(minimal_members());
  text.replace(text.find("ppt/presentation.xml"), 3, "\xC3\x28p");
  auto read = package_from_json(text);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "invalid unicode code point");
}

}  // namespace
}  // namespace vmq::pptx
