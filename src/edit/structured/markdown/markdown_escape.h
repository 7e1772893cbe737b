// Keeping deck text from being read as Markdown or HTML syntax: text inside
// a Markdown line, the start of a line, a line whose leading blanks must
// survive, and text inside an HTML table cell. Pure; none fails.
#pragma once

#include <string>
#include <string_view>

namespace vmq::edit {

std::string escape_markdown_text(std::string_view text);
std::string escape_block_start(std::string_view line);
std::string protect_line_start(std::string_view line);
std::string escape_html_text(std::string_view text);

}  // namespace vmq::edit
