/*
 * Runs a table of byte strings through sniff_svg and checks which ones it takes for SVG.
 */
#include "svg/sniff.h"

#include <gtest/gtest.h>

#include <string>

namespace vmq::svg {
namespace {

TEST(Sniff, Table) {
  struct Case {
    std::string bytes;
    bool svg;
  } cases[] = {
      {" \r\n\t<svg width='1'/>", true},
      {"<?xml version='1.0'?><svg/>", true},
      {"\xEF\xBB\xBF<svg/>", true},
      {"\xEF\xBB\xBF  <svg/>", true},
      {"<SVG/>", false},
      {"<svg", true},
      {"<sv", false},
      {"", false},
      {"   ", false},
      {"x<svg", false},
      {"<html><body><svg/></body></html>", true},
      {"<!--" + std::string(1100, 'x') + "--><svg/>", false},
      {"\x89PNG\r\n", false},
  };
  // Cutting the message at 40 bytes keeps a failure on the row with the 1100-character comment
  // readable.
  for (const auto& c : cases) EXPECT_EQ(sniff_svg(c.bytes), c.svg) << c.bytes.substr(0, 40);
}

}  // namespace
}  // namespace vmq::svg
