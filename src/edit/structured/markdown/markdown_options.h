/*
 * Declares the JSON codec for the Markdown options and the function that reads them.
 */
#pragma once

#include <string_view>

#include "edit/structured/markdown/markdown_render.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::edit::PptxMarkdownOptions)

namespace vmq::edit {

json::Result<PptxMarkdownOptions> read_markdown_options(std::string_view text);

}  // namespace vmq::edit
