#include <gtest/gtest.h>

#include <optional>

#include "pptx/test/xml_test_support.h"
#include "pptx/xml/alternate_content.h"

namespace vmq::pptx {
namespace {

using testing::parse_ok;

constexpr std::string_view kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kP = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kP14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";

TEST(XmlAlternateContent, ChoosesTheBranch) {
  auto ac = [](std::string body, std::string declarations = "") {
    return "<mc:AlternateContent xmlns:mc='urn:mc'" + declarations + ">" + body + "</mc:AlternateContent>";
  };
  const std::string p14 = " xmlns:p14='" + std::string(kP14) + "'";
  const std::string a = " xmlns:a='" + std::string(kA) + "'";
  const std::string p = " xmlns:p='" + std::string(kP) + "'";
  struct Case {
    const char* what;
    std::string xml;
    std::optional<size_t> position;
  };
  const Case cases[] = {
      {"2010 namespace choice falls back", ac("<mc:Choice Requires='p14'" + p14 + "/><mc:Fallback/>"), 1},
      {"choice declared on itself", ac("<mc:Choice Requires='a'" + a + "/><mc:Fallback/>"), 0},
      {"choice declared on AlternateContent", ac("<mc:Choice Requires='p'/><mc:Fallback/>", p), 0},
      {"several prefixes all understood", ac("<mc:Choice Requires=' a  p '" + a + "/>", p), 0},
      {"one prefix not understood", ac("<mc:Choice Requires='a p14'" + a + p14 + "/><mc:Fallback/>"), 1},
      {"choice after a fallback still wins", ac("<mc:Fallback/><mc:Choice Requires='a'" + a + "/>"), 1},
      {"first fallback counts", ac("<mc:Fallback/><mc:Fallback/>"), 0},
      {"empty Requires does not qualify", ac("<mc:Choice Requires=''/><mc:Fallback/>"), 1},
      {"white-space Requires does not qualify", ac("<mc:Choice Requires=' \xC2\xA0'/><mc:Fallback/>"), 1},
      {"prefixed Requires does not count", ac("<mc:Choice mc:Requires='a'" + a + "/><mc:Fallback/>"), 1},
      {"text nodes count in the position", ac("\n  <mc:Choice Requires='a'" + a + "/>"), 1},
      {"neither branch", ac("<mc:Choice Requires='p14'" + p14 + "/>"), std::nullopt},
      {"no children", ac(""), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(select_alternate_content(parse_ok(c.xml)), c.position) << c.what;
}

TEST(XmlAlternateContent, DeclarationOnTheDocumentRootIsNotConsulted) {
  XmlElement root = parse_ok("<p:sld xmlns:a='" + std::string(kA) +
                             "'><mc:AlternateContent><mc:Choice Requires='a'/></mc:AlternateContent></p:sld>");
  EXPECT_EQ(select_alternate_content(*root.children[0].as_element()), std::nullopt);
}

}  // namespace
}  // namespace vmq::pptx
