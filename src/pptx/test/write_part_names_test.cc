/*
 * Checks the helpers that read numbers from part names and relationship ids, build relationship
 * part paths and relative targets, and find the parts a package still reaches. Most of them map
 * plain strings to a value, so tables of input and result are enough. The last test builds a
 * relationship map by hand, keyed by source part with "" as the package root, and walks it with
 * and without an excluded part.
 */
#include <gtest/gtest.h>

#include "pptx/write/part_names.h"

namespace vmq::pptx::write {
namespace {

// 18446744073709551615 is the largest 64-bit value; one more gives no value instead of wrapping
// round to 0. A sign without digits, a minus or a leading space also gives none.
TEST(WritePartNames, DecimalsTakeAnOptionalPlusAndDigitsOnly) {
  const struct {
    const char* text;
    std::optional<uint64_t> value;
  } cases[] = {
      {"7", 7},  {"+7", 7}, {"007", 7}, {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", std::nullopt},
      {"", std::nullopt}, {"+", std::nullopt}, {"-3", std::nullopt}, {"3a", std::nullopt}, {" 3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << c.text;
  EXPECT_EQ(relationship_number("rId12"), 12u);
  // The prefix is matched with its case, and the digits after it follow the same rules as
  // parse_decimal.
  for (const char* id : {"rId", "rId+", "rId-3", "rIdx", "rid4", "RID4"}) EXPECT_EQ(relationship_number(id), std::nullopt) << id;
}

TEST(WritePartNames, RelationshipsPartsAndRelativeTargets) {
  EXPECT_EQ(relationships_part_path("ppt/slides/slide3.xml"), "ppt/slides/_rels/slide3.xml.rels");
  EXPECT_EQ(relationships_part_path("ppt/presentation.xml"), "ppt/_rels/presentation.xml.rels");
  EXPECT_EQ(relationships_part_path("a.xml"), "_rels/a.xml.rels");
  // The empty path stands for the package itself, whose relationships lie in _rels/.rels.
  EXPECT_EQ(relationships_part_path(""), "_rels/.rels");
  // Shared leading folders are dropped, then each folder left in the source path costs one "../".
  // From ppt/slides/slide1.xml to a notes slide, ppt is shared and slides is left, giving one step
  // up.
  const struct {
    const char* from;
    const char* to;
    const char* target;
  } cases[] = {
      {"ppt/slides/slide1.xml", "ppt/notesSlides/notesSlide1.xml", "../notesSlides/notesSlide1.xml"},
      {"ppt/presentation.xml", "ppt/slides/slide3.xml", "slides/slide3.xml"},
      {"ppt/notesSlides/notesSlide2.xml", "ppt/slides/slide2.xml", "../slides/slide2.xml"},
      {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml", "slide2.xml"},
      {"a.xml", "ppt/b.xml", "ppt/b.xml"},
      {"ppt/slides/slide5.xml", "ppt/slideLayouts/slideLayout2.xml", "../slideLayouts/slideLayout2.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(relative_target(c.from, c.to), c.target) << c.from << " -> " << c.to;
  EXPECT_TRUE(is_relationships_part("ppt/slides/_rels/slide1.xml.rels"));
  EXPECT_TRUE(is_relationships_part("_rels/.rels"));
  EXPECT_FALSE(is_relationships_part("ppt/slides/slide1.xml"));
  // The .rels ending alone is not enough; the file also has to lie in a _rels folder.
  EXPECT_FALSE(is_relationships_part("ppt/media/x.rels"));
}

// A result of 1 is therefore ambiguous: it can mean slide 1 or a name with no usable number. The
// fallback also covers a number too big for 64 bits, a layout, and a bare slide3.xml with no
// folder before it.
TEST(WritePartNames, SlideNumbersFallBackToOne) {
  const struct {
    const char* path;
    uint64_t number;
  } cases[] = {
      {"ppt/slides/slide12.xml", 12}, {"ppt/slides/slide+7.xml", 7}, {"ppt/slides/slide.xml", 1},
      {"ppt/slides/slide+.xml", 1},   {"ppt/slides/slideA.xml", 1},  {"ppt/slideLayouts/slideLayout2.xml", 1},
      {"slide3.xml", 1},              {"x/slide99999999999999999999.xml", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(slide_number_of(c.path), c.number) << c.path;
}

TEST(WritePartNames, ReachablePartsEndOnCyclesAndHonourExclusions) {
  // Sets the resolved target that the walk follows; the external relationship below has none and
  // leads nowhere.
  auto internal = [](std::string id, std::string target) {
    Relationship r;
    r.id = std::move(id);
    r.resolved_target = std::move(target);
    return r;
  };
  RelationshipMap map;
  map[""] = {internal("r1", "ppt/presentation.xml")};
  map["ppt/presentation.xml"] = {internal("r1", "ppt/slides/slide1.xml"), internal("r2", "ppt/slides/slide2.xml")};
  map["ppt/slides/slide2.xml"] = {internal("r1", "ppt/notesSlides/notesSlide2.xml"), internal("r2", "ppt/media/a.png")};
  // Closes a loop, slide 2 to its notes and back, which a walk that forgot its visited parts would
  // never leave.
  map["ppt/notesSlides/notesSlide2.xml"] = {internal("r1", "ppt/slides/slide2.xml")};
  Relationship external;
  external.id = "r9";
  map["ppt/slides/slide1.xml"] = {external, internal("r2", "ppt/media/a.png")};
  const PathSet all = reachable_parts(map, {});
  EXPECT_EQ(all, (PathSet{"ppt/presentation.xml", "ppt/slides/slide1.xml", "ppt/slides/slide2.xml",
                          "ppt/notesSlides/notesSlide2.xml", "ppt/media/a.png"}));
  // Excluding slide 2 also drops its notes, which only it reaches, but the image stays because
  // slide 1 uses it too.
  const PathSet kept = reachable_parts(map, {"ppt/slides/slide2.xml"});
  EXPECT_EQ(kept, (PathSet{"ppt/presentation.xml", "ppt/slides/slide1.xml", "ppt/media/a.png"}));
}

}  // namespace
}  // namespace vmq::pptx::write
