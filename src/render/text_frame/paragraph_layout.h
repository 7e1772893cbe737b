// layout_paragraphs: the layout paragraphs of one text frame or table cell
// become the resolved paragraphs line breaking takes: effective properties
// along the frame's style chain, prepared runs, list numbers and bullets,
// margins, indents, tabs and spacing in pixels. The frame's text limits are
// checked before anything else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/layout_context.h"
#include "display/layout_error.h"
#include "render/text_frame/text_style_chain.h"
#include "text/metrics/symbol_font.h"
#include "text/paragraphs/layout_paragraph.h"
#include "text/paragraphs/resolved_paragraph.h"
#include "text/resolve/text_theme.h"

namespace vmq::text {
class FontStore;
}

namespace vmq::render {

inline constexpr size_t kMaxFrameTextBytes = 4194304;
inline constexpr size_t kMaxFrameParagraphs = 20000;
inline constexpr size_t kMaxFrameRuns = 100000;

display::LayoutResult<text::ResolvedParagraphs> layout_paragraphs(const text::FontStore& store,
                                                                  const text::TextTheme& theme,
                                                                  const std::vector<text::LayoutParagraph>& paragraphs,
                                                                  const TextStyleChain& chain,
                                                                  display::SubstitutionLog& log);

// The positive tab positions in px, in the given order.
std::vector<float> tab_stops_px(const std::vector<int64_t>& stops_emu);

// A symbol family's bullet characters as the Unicode shapes they stand for.
std::string map_bullet_symbols(std::string_view text, text::SymbolFontKind kind);

}  // namespace vmq::render
