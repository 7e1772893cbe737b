#include "pptx/model/text/bullet_json.h"

// Field-less variant records expand empty folds in the description
// templates, which GCC flags; the code is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include "json/describe.h"
#pragma GCC diagnostic pop

namespace vmq::json {

template <>
struct Describe<pptx::BulletCharacter> {
  using T = pptx::BulletCharacter;
  static constexpr auto shape = struct_variant<T>("Bullet::Character", field("value", &T::value));
};
template <>
struct Describe<pptx::BulletAutoNumber> {
  using T = pptx::BulletAutoNumber;
  static constexpr auto shape = struct_variant<T>("Bullet::AutoNumber",
      field("scheme", &T::scheme),
      field("startAt", &T::start_at),
      field("restart", &T::restart).defaulted().skip_if_false());
};
template <>
struct Describe<pptx::BulletNone> {
  using T = pptx::BulletNone;
  static constexpr auto shape = struct_variant<T>("Bullet::None");
};
template <>
struct Describe<pptx::Bullet> {
  static constexpr auto shape = internally_tagged<pptx::Bullet>("Bullet", "type", "character", "autoNumber", "none");
};

template <>
struct Describe<pptx::LineSpacingPercent> {
  using T = pptx::LineSpacingPercent;
  static constexpr auto shape = struct_variant<T>("LineSpacing::Percent", field("value", &T::value));
};
template <>
struct Describe<pptx::LineSpacingPoints> {
  using T = pptx::LineSpacingPoints;
  static constexpr auto shape = struct_variant<T>("LineSpacing::Points", field("value", &T::value));
};
template <>
struct Describe<pptx::LineSpacing> {
  static constexpr auto shape = internally_tagged<pptx::LineSpacing>("LineSpacing", "type", "percent", "points");
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::pptx::BulletCharacter)
VMQ_JSON_DEFINE(vmq::pptx::BulletAutoNumber)
VMQ_JSON_DEFINE(vmq::pptx::BulletNone)
VMQ_JSON_DEFINE(vmq::pptx::Bullet)
VMQ_JSON_DEFINE(vmq::pptx::LineSpacingPercent)
VMQ_JSON_DEFINE(vmq::pptx::LineSpacingPoints)
VMQ_JSON_DEFINE(vmq::pptx::LineSpacing)

namespace vmq::pptx {

json::Result<Bullet> read_bullet_json(std::string_view text) { return json::from_text<Bullet>(text); }

void write_bullet(const Bullet& bullet, std::string& out) { json::append_json(out, bullet); }

void write_line_spacing(json::Writer& writer, std::string_view key, const std::optional<LineSpacing>& spacing) {
  writer.key(key);
  json::Codec<std::optional<LineSpacing>>::write(writer, spacing);
}

bool write_bullet_budgeted(json::Writer& writer, const std::optional<Bullet>& bullet) {
  return writer.key("bullet") && json::Codec<std::optional<Bullet>>::write(writer, bullet) && writer.ok();
}

bool write_line_spacing_budgeted(json::Writer& writer, std::string_view key, const LineSpacing& spacing) {
  return writer.key(key) && json::Codec<LineSpacing>::write(writer, spacing) && writer.ok();
}

}  // namespace vmq::pptx
