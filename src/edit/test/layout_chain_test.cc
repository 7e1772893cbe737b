/*
 * Resolves a slide path and an optional layout path to a slide, a layout and a master, and checks
 * the result against a small package built in memory. The parts in that package refer to each
 * other by path strings, so any of those references can be left out or lead nowhere. One test runs
 * a table of lookups, where a layout given by the caller beats the slide's own and a reference
 * that matches nothing falls back to the first part. The other test removes the candidates for
 * those fallbacks.
 */
#include <gtest/gtest.h>

#include "edit/layout/layout_chain.h"

namespace vmq::edit {
namespace {

pptx::Slide slide(std::string path, std::optional<std::string> layout) {
  pptx::Slide s;
  s.part_path = std::move(path);
  s.layout_part_path = std::move(layout);
  return s;
}

pptx::SlideLayout layout(std::string path, std::optional<std::string> master) {
  pptx::SlideLayout l;
  l.part_path = std::move(path);
  l.master_part_path = std::move(master);
  return l;
}

pptx::SlideMaster master(std::string path, std::vector<std::string> layouts) {
  pptx::SlideMaster m;
  m.part_path = std::move(path);
  m.layout_part_paths = std::move(layouts);
  return m;
}

// Two masters; layout 1 names master 2, layout 2 names nothing but is
// listed by master 2, layout 3 names a missing master and is listed nowhere.
pptx::PptxPackage sample() {
  pptx::PptxPackage p;
  p.slides = {slide("/s1", "/l1"), slide("/s2", "/l2"), slide("/s3", "/missing"), slide("/s4", std::nullopt),
              slide("/s5", "/l3")};
  p.layouts = {layout("/l1", "/m2"), layout("/l2", std::nullopt), layout("/l3", "/nowhere")};
  // /m1 lists /l1 although /l1 itself names /m2, so the cases on /l1 pass only if the layout's own
  // reference beats a master's list.
  p.masters = {master("/m1", {"/l1"}), master("/m2", {"/l2"})};
  return p;
}

TEST(LayoutChain, ReferencesAndFallbacks) {
  const auto p = sample();
  using Path = std::optional<std::string_view>;
  const struct {
    const char* name;
    Path slide_path, layout_path;
    const char* slide;
    const char* layout;
    const char* master;
  } cases[] = {
      {"named layout names its master", "/s1", std::nullopt, "/s1", "/l1", "/m2"},
      {"master found by its layout list", "/s2", std::nullopt, "/s2", "/l2", "/m2"},
      {"unknown layout falls back to the first", "/s3", std::nullopt, "/s3", "/l1", "/m2"},
      {"slide without layout", "/s4", std::nullopt, "/s4", "/l1", "/m2"},
      {"missing master falls back to the first", "/s5", std::nullopt, "/s5", "/l3", "/m1"},
      {"given layout wins", "/s1", "/l2", "/s1", "/l2", "/m2"},
      {"no slide path", std::nullopt, "/l3", nullptr, "/l3", "/m1"},
      {"unknown slide", "/S1", std::nullopt, nullptr, "/l1", "/m2"},
  };
  for (const auto& c : cases) {
    // "/S1" differs from "/s1" only in case and must find no slide. The layout then falls back to
    // /l1, and that leads to /m2.
    const auto chain = resolve_layout_chain(p, c.slide_path, c.layout_path);
    EXPECT_EQ(chain.slide != nullptr, c.slide != nullptr) << c.name;
    if (c.slide) {
      // The assertion stops the test here because the next line dereferences the pointer.
      ASSERT_NE(chain.slide, nullptr) << c.name;
      EXPECT_EQ(chain.slide->part_path, c.slide) << c.name;
    }
    ASSERT_NE(chain.layout, nullptr) << c.name;
    EXPECT_EQ(chain.layout->part_path, c.layout) << c.name;
    ASSERT_NE(chain.master, nullptr) << c.name;
    EXPECT_EQ(chain.master->part_path, c.master) << c.name;
  }
}

TEST(LayoutChain, EmptyPackageParts) {
  pptx::PptxPackage p;
  p.masters = {master("/m1", {})};
  // Neither path can match, since this package has no slides and no layouts.
  auto chain = resolve_layout_chain(p, "/s1", "/l1");
  EXPECT_EQ(chain.slide, nullptr);
  EXPECT_EQ(chain.layout, nullptr);
  ASSERT_NE(chain.master, nullptr);  // no layout: the first master
  EXPECT_EQ(chain.master->part_path, "/m1");
  // Without masters there is no first one to fall back to, so the pointer is null.
  EXPECT_EQ(resolve_layout_chain(pptx::PptxPackage{}, std::nullopt, std::nullopt).master, nullptr);
}

}  // namespace
}  // namespace vmq::edit
