#include "opc/package/part_path.h"

#include <gtest/gtest.h>

namespace vmq::opc {
namespace {

TEST(NormalizePartPath, SafeNamesAndTheirNormalForm) {
  struct Case {
    std::string name;
    const char* normal;
  };
  const Case cases[] = {
      {"ppt/slides/slide1.xml", "ppt/slides/slide1.xml"},
      {"ppt\\slides\\slide1.xml", "ppt/slides/slide1.xml"},
      {"./ppt//theme/theme1.xml", "ppt/theme/theme1.xml"},
      {"[Content_Types].xml", "[Content_Types].xml"},
      {"a/./b/", "a/b"},
      {"...", "..."},
      {"a/.../b", "a/.../b"},
      {"..a/b..", "..a/b.."},
      {"ab:c", "ab:c"},  // a colon past the second byte is an ordinary character
      {"x", "x"},
      {"ppt/m\xC3\xA9" "dia/i.png", "ppt/m\xC3\xA9" "dia/i.png"},
  };
  for (const auto& c : cases) {
    const auto normal = normalize_part_path(c.name);
    ASSERT_TRUE(normal.has_value()) << c.name;
    EXPECT_EQ(*normal, c.normal) << c.name;
    // The quick test says "normal" exactly when normalising changes nothing.
    EXPECT_EQ(is_normal_part_path(c.name), c.name == c.normal) << c.name;
  }
}

TEST(NormalizePartPath, UnsafeNames) {
  const std::string cases[] = {
      "",       ".",       "./",   "//",        "/",          "/ppt/presentation.xml",
      "\\x",    "C:/x.xml", "c:",  "c:x",       "ppt/../x.xml", "../x",
      "a/..",   "a\\..\\b", "./.", "./../a",    std::string("\0:", 2),
  };
  for (const auto& name : cases) {
    EXPECT_FALSE(normalize_part_path(name).has_value()) << name;
    EXPECT_FALSE(is_normal_part_path(name)) << name;
  }
}

}  // namespace
}  // namespace vmq::opc
