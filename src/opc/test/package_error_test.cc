#include "opc/package_error.h"

#include <gtest/gtest.h>

namespace vmq::opc {
namespace {

TEST(PackageError, DisplayTexts) {
  struct Case {
    PackageError error;
    const char* text;
  };
  const Case cases[] = {
      {PackageError::container("bad zip: x"), "PPTX container error: bad zip: x"},
      {PackageError::missing_part("ppt/presentation.xml"), "missing required PPTX part ppt/presentation.xml"},
      {PackageError::malformed_xml("ppt/slides/slide1.xml", 0, "multiple root elements"),
       "malformed XML in ppt/slides/slide1.xml at byte 0: multiple root elements"},
      {PackageError::unsafe_xml("a.xml", kDtdForbidden), "unsafe XML in a.xml: DTD/entity declarations are forbidden"},
      {PackageError::resource_limit("ppt/slides/slide2.xml", "shapes"),
       "PPTX resource limit shapes exceeded in ppt/slides/slide2.xml"},
      {PackageError::invalid_relationship_target("ppt/slides/slide1.xml", "../../../x.xml"),
       "invalid relationship target ../../../x.xml from ppt/slides/slide1.xml"},
      {PackageError::write("ppt/slides/slide1.xml", "boom"), "could not write ppt/slides/slide1.xml: boom"},
      {PackageError::missing_part(""), "missing required PPTX part "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.display(), c.text);
}

}  // namespace
}  // namespace vmq::opc
