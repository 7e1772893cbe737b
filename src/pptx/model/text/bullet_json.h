// JSON form of Bullet and LineSpacing: objects tagged by "type" (tag first
// on output), e.g. {"type":"autoNumber","scheme":"arabicPeriod","startAt":3},
// {"type":"percent","value":1.5}; also arrays led by the tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/codec.h"
#include "pptx/model/text/bullet.h"

VMQ_JSON_DECLARE(vmq::pptx::BulletCharacter)
VMQ_JSON_DECLARE(vmq::pptx::BulletAutoNumber)
VMQ_JSON_DECLARE(vmq::pptx::BulletNone)
VMQ_JSON_DECLARE(vmq::pptx::Bullet)
VMQ_JSON_DECLARE(vmq::pptx::LineSpacingPercent)
VMQ_JSON_DECLARE(vmq::pptx::LineSpacingPoints)
VMQ_JSON_DECLARE(vmq::pptx::LineSpacing)

namespace vmq::pptx {

// A bullet standing alone in a JSON text (a paragraph mark's "bulletJson").
json::Result<Bullet> read_bullet_json(std::string_view text);

void write_bullet(const Bullet& bullet, std::string& out);

// One member of an object being written: the key, then the spacing or null.
void write_line_spacing(json::Writer& writer, std::string_view key, const std::optional<LineSpacing>& spacing);

// Budget-charging members; false once the sink refused a piece.
bool write_bullet_budgeted(json::Writer& writer, const std::optional<Bullet>& bullet);  // key "bullet"
bool write_line_spacing_budgeted(json::Writer& writer, std::string_view key, const LineSpacing& spacing);

}  // namespace vmq::pptx
