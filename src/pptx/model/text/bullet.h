// Bullet and LineSpacing: a paragraph's marker and its vertical distances.
// `BulletNone` says "no bullet" explicitly; an absent bullet inherits one.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vmq::pptx {

struct BulletCharacter {
  std::string value;  // the bullet text, taken whole (may be empty)
  bool operator==(const BulletCharacter&) const = default;
};

struct BulletAutoNumber {
  std::string scheme = "arabicPeriod";  // e.g. "romanUcParenR"; any text kept
  uint32_t start_at = 1;
  bool restart = false;  // the start number was stated explicitly
  bool operator==(const BulletAutoNumber&) const = default;
};

struct BulletNone {
  bool operator==(const BulletNone&) const = default;
};

// Alternatives in tag order: "character", "autoNumber", "none".
struct Bullet : std::variant<BulletCharacter, BulletAutoNumber, BulletNone> {
  using variant::variant;
};

// `value` must be finite: it is written as null otherwise, which reading
// refuses, so builders (the package readers) keep NaN and infinities out.
struct LineSpacingPercent {
  double value = 1.0;  // ratio: 1.0 single spacing / one line
  bool operator==(const LineSpacingPercent&) const = default;
};

struct LineSpacingPoints {
  double value = 0;  // typographic points
  bool operator==(const LineSpacingPoints&) const = default;
};

// Alternatives in tag order: "percent", "points".
struct LineSpacing : std::variant<LineSpacingPercent, LineSpacingPoints> {
  using variant::variant;
};

}  // namespace vmq::pptx
