// The two readings of a "blip" shared by pictures and picture fills: which
// relationship names the image, and which recolouring effects apply.
#pragma once

#include <optional>
#include <string>

#include "drawingml/model/blip_effect.h"
#include "pptx/read/relationship.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

// The effect one child element of "blip" asks for; none for other elements.
std::optional<drawingml::BlipEffect> read_blip_effect(const XmlElement& element);

// Every effect among the blip's children, in document order.
drawingml::PictureEffects read_blip_effects(const XmlElement& blip);

// The bitmap id when it resolves, else the vector (SVG extension) id when
// it resolves, else whichever id exists, bitmap first.
std::optional<std::string> resolve_blip_relationship_id(const XmlElement& blip, const Relationships& relationships);

}  // namespace vmq::pptx::read
