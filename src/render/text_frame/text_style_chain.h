// TextStyleChain: where the settings of one text frame come from: its own
// text body, the matching layout and master placeholder bodies, the
// master's text styles and the presentation's defaults. A frame setting is
// taken from the first of own, layout and master body that sets it.
#pragma once

#include <optional>

#include "edit/layout/placeholder_inheritance.h"
#include "pptx/model/text/text_body.h"

namespace vmq::render {

// The same sources as the paragraph-property merge reads.
using TextStyleChain = edit::ParagraphStyleContext;

// The first of own, layout and master body that sets `field`, or nothing.
template <typename Field>
auto chain_setting(const TextStyleChain& chain, Field pptx::TextBody::*field)
    -> std::optional<typename std::remove_cvref_t<decltype(*(std::declval<pptx::TextBody>().*field))>> {
  for (const pptx::TextBody* body : {chain.own_body, chain.layout_body, chain.master_body}) {
    if (body != nullptr && (body->*field).has_value()) return *(body->*field);
  }
  return std::nullopt;
}

}  // namespace vmq::render
