// JSON form of BulletFont, BulletColor and BulletSize: adjacently tagged,
// {"type":"followText"} or {"type":<name>,"value":<value>}; also the array
// [name, value].
#pragma once

#include <optional>
#include <string_view>

#include "json/codec.h"
#include "pptx/model/text/bullet_style.h"
#include "values/boxed.h"

VMQ_JSON_DECLARE(vmq::pptx::BulletFont)
VMQ_JSON_DECLARE(vmq::pptx::BulletColor)
VMQ_JSON_DECLARE(vmq::pptx::BulletSize)

namespace vmq::pptx {

// Members "bulletFont", "bulletColor", "bulletSize": the key and the value,
// or null when absent; false once the sink refused a piece.
bool write_bullet_font_budgeted(json::Writer& writer, const std::optional<BulletFont>& font);
bool write_bullet_color_budgeted(json::Writer& writer, const Boxed<BulletColor>& color);
bool write_bullet_size_budgeted(json::Writer& writer, const std::optional<BulletSize>& size);

}  // namespace vmq::pptx
