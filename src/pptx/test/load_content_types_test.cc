/*
 * Checks that a path prefix trims only the override table of the content types and leaves the
 * defaults as they were. One XML text is read once per prefix, with a budget of its own, and the
 * result is then queried through content_type_of. The last test reads a package with no parts,
 * where the prefix must not hide the failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "opc/package/package_entries.h"
#include "pptx/load/content_types.h"

namespace vmq::pptx::load {
namespace {

// The odd overrides each have a use: a.png comes twice, c.png has two leading slashes, b.png sits
// in a folder whose name only begins like media, and the last two lack a name or a type.
constexpr const char* kTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"PNG\" ContentType=\"image/png\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/ppt/media/a.png\" ContentType=\"image/a\"/>"
    "<Override PartName=\"/ppt/slides/slide1.xml\" ContentType=\"slide\"/>"
    "<Override PartName=\"ppt/mediax/b.png\" ContentType=\"image/b\"/>"
    "<Override PartName=\"//ppt/media/c.png\" ContentType=\"image/c\"/>"
    "<Override PartName=\"/ppt/media/a.png\" ContentType=\"image/a2\"/>"
    "<Override ContentType=\"nameless\"/>"
    "<Override PartName=\"/ppt/media/d.png\"/></Types>";

// Overrides outside the prefix are left out; defaults and the types of the
// parts kept read as with every override.
TEST(LoadContentTypes, OverridesOutsideThePrefixAreLeftOut) {
  const std::vector<opc::PackagePart> parts = {opc::PackagePart{"[Content_Types].xml", kTypes}};
  const opc::PartLookup lookup(parts);
  struct Case {
    std::string_view prefix;
    std::vector<std::string> kept;
  };
  // Prefixes compare as plain text after leading slashes are cut: ppt/media also lets
  // ppt/mediax/b.png in, while kMediaPartPrefix does not.
  const Case cases[] = {
      {"", {"ppt/media/a.png", "ppt/slides/slide1.xml", "ppt/mediax/b.png", "ppt/media/c.png"}},
      {kMediaPartPrefix, {"ppt/media/a.png", "ppt/media/c.png"}},
      {"ppt/media", {"ppt/media/a.png", "ppt/mediax/b.png", "ppt/media/c.png"}},
      {"ppt/notes/", {}},
  };
  for (const Case& c : cases) {
    ParseLimits limits;
    ParseBudget budget(limits);
    auto read = read_content_types(lookup, budget, c.prefix);
    ASSERT_TRUE(std::holds_alternative<ContentTypes>(read)) << c.prefix;
    const ContentTypes& types = std::get<ContentTypes>(read);
    EXPECT_EQ(types.overrides.size(), c.kept.size()) << c.prefix;
    for (const std::string& name : c.kept) EXPECT_TRUE(types.overrides.contains(name)) << c.prefix << " " << name;
    EXPECT_EQ(types.defaults.size(), 2u) << c.prefix;
    EXPECT_EQ(content_type_of(types, "ppt/media/e.PNG"), "image/png") << c.prefix;
    // The override for d.png has no type and is dropped, so the PNG default answers, matched
    // without regard to case.
    EXPECT_EQ(content_type_of(types, "ppt/media/d.png"), "image/png") << c.prefix;
    if (types.overrides.contains("ppt/media/a.png")) {
      EXPECT_EQ(content_type_of(types, "ppt/media/a.png"), "image/a2") << c.prefix;  // the last one counts
    }
  }
}

TEST(LoadContentTypes, MissingPartFailsWhateverThePrefix) {
  const std::vector<opc::PackagePart> parts;
  const opc::PartLookup lookup(parts);
  for (std::string_view prefix : {std::string_view(), kMediaPartPrefix}) {
    ParseLimits limits;
    ParseBudget budget(limits);
    EXPECT_TRUE(std::holds_alternative<opc::PackageError>(read_content_types(lookup, budget, prefix))) << prefix;
  }
}

}  // namespace
}  // namespace vmq::pptx::load
