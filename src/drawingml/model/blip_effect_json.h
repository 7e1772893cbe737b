// JSON form of BlipEffect: an object tagged by "type" (tag written first)
// with the variant's fields, or an array whose first element is the tag.
// A picture's effect list is a JSON array of them.
#pragma once

#include <string>
#include <string_view>

#include "drawingml/model/blip_effect.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::BiLevelEffect)
VMQ_JSON_DECLARE(vmq::drawingml::GrayscaleEffect)
VMQ_JSON_DECLARE(vmq::drawingml::AlphaEffect)
VMQ_JSON_DECLARE(vmq::drawingml::LuminanceEffect)
VMQ_JSON_DECLARE(vmq::drawingml::DuotoneEffect)
VMQ_JSON_DECLARE(vmq::drawingml::ColorChangeEffect)
VMQ_JSON_DECLARE(vmq::drawingml::BlipEffect)

namespace vmq::drawingml {

// The list stored as a shape row's "blipEffectsJson": one JSON array and
// nothing else. Tags must be strings here; inside a buffered value (the
// package JSON) a variant index 0..5 is accepted too.
json::Result<PictureEffects> read_blip_effect_json(std::string_view text);

// The variant index of a tag value, or -1 when it names no variant.
int match_blip_effect_variant(std::string_view name);

void write_blip_effect(const BlipEffect& effect, std::string& out);
// "[" effects "]" as stored under "blipEffectsJson".
void write_blip_effects(const PictureEffects& effects, std::string& out);

// Charges one effect / the key and the list against the writer's sink;
// false once it refused a piece ("over budget").
bool write_blip_effect_budgeted(json::Writer& writer, const BlipEffect& effect);
bool write_blip_effects_budgeted(json::Writer& writer, std::string_view key, const PictureEffects& effects);

}  // namespace vmq::drawingml
